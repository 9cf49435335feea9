/*
 * Checks the mapping between keys and their names, and from SDL scancodes to keys. A lookup that
 * finds nothing gives an empty optional, not a substitute key.
 */
#include "engine/input/key.h"

#include <gtest/gtest.h>

#include "engine/input/sdl_events.h"

namespace engine::input {
namespace {

TEST(KeyNames, EveryKeyRoundTripsAndParsingIgnoresCase) {
    // Walks the enum by number, which relies on the keys running from 0 to kKeyCount - 1 without
    // gaps.
    for (int i = 0; i < kKeyCount; ++i) {
        const Key k = static_cast<Key>(i);
        EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
    }
    EXPECT_EQ(keyFromName("space"), Key::Space);
    EXPECT_EQ(keyFromName("Return"), Key::Enter);
    EXPECT_EQ(keyFromName("7"), Key::Digit7);
    EXPECT_EQ(keyFromName("Spcae"), std::nullopt);
    EXPECT_EQ(keyFromName(""), std::nullopt);
}

TEST(SdlScancodes, MapToKeys) {
    // Scancodes are the USB usage numbers, fixed by the hardware standard.
    struct Case {
        int scancode;
        // Empty where a scancode has no key, as for 57.
        std::optional<Key> key;
    } cases[] = {{4, Key::A},       {29, Key::Z},          {30, Key::Digit1},
                 {39, Key::Digit0}, {40, Key::Enter},      {41, Key::Escape},
                 {44, Key::Space},  {58, Key::F1},         {79, Key::Right},
                 {82, Key::Up},     {225, Key::LeftShift}, {224, Key::LeftControl},
                 {57, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(keyFromSdlScancode(c.scancode), c.key) << c.scancode;
}

}  // namespace
}  // namespace engine::input
