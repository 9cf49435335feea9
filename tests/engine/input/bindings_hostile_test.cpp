// A bindings file a player broke, or one made to hurt: each gives the defaults for what it
// spoils and short lines, never a crash or a hang.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/bindings.h"

namespace engine::input {
namespace {

// Builds n buttons with distinct names, B0, B1 and so on, so that none replaces another and the
// entry count really is n. The brackets around the name part make it a std::string before the
// comma is put in front.
std::string manyEntries(std::size_t n) {
    std::string text = R"({"buttons": {)";
    for (std::size_t i = 0; i < n; ++i)
        text += (i ? "," : "") + ("\"B" + std::to_string(i) + "\": {\"keys\": [\"A\"]}");
    return text + "}}";
}

// said is a piece of text that the first error line must contain; text is a std::string because
// some entries are put together at start-up.
struct Hostile {
    const char* name;
    std::string text;
    const char* said;
};

// 1e400 is beyond even a double, so the parser rejects the file; 1e300 fits a double but not a
// float, so it parses and is caught by the range check. The same check catches the twenty-digit
// integer.
const Hostile kHostile[] = {
    {"Overflow", R"({"axes": {"Horizontal": {"gravity": 1e400}}})", "not valid JSON"},
    {"NegativeOverflow", R"({"axes": {"Horizontal": {"gravity": -1e400}}})", "not valid JSON"},
    {"TooBigForAFloat", R"({"axes": {"Horizontal": {"sensitivity": 1e300}}})",
     "\"sensitivity\" must lie between"},
    {"HugeInteger", R"({"touch": {"padSensitivity": 99999999999999999999}})",
     "\"padSensitivity\" must lie between"},
    {"DeepNesting", R"({"axes": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
     "nested deeper"},
    {"WrongType", R"({"axes": {"Horizontal": {"invert": "yes"}}})", "must be true or false"},
    {"Empty", "", "not valid JSON"},
    {"HugeEntryCount", manyEntries(2000), "more than 512 entries"},
    {"HugeNameList",
     R"({"buttons": {"Jump": {"keys": [)" +
         [] {
             // The repeated name is a valid key, so it is the length of the list that gets
             // refused.
             std::string keys;
             for (int i = 0; i < 1000; ++i)
                 keys += (i ? "," : "") + std::string("\"Space\"");
             return keys;
         }() +
         "]}}}",
     "lists more than 32 key names"},
    {"HugeName", R"({"buttons": {"Jump": {"keys": [")" + std::string(100000, 'Q') + R"("]}}})",
     "unknown key"},
};

class HostileBindings : public testing::TestWithParam<Hostile> {};

TEST_P(HostileBindings, KeepTheDefaultsWithShortLines) {
    const auto loaded = Bindings::fromJson(GetParam().text, "bindings.json");
    // This has to stop the test, because the next line reads the first error.
    ASSERT_FALSE(loaded.errors.empty());
    EXPECT_NE(loaded.errors[0].find(GetParam().said), std::string::npos) << loaded.errors[0];
    for (const std::string& e : loaded.errors) {
        // rfind with position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(e.rfind("bindings.json: ", 0), 0u) << e;
        // The name of 100000 letters may not be echoed whole into the error. The substr keeps this
        // test's own failure output short as well.
        EXPECT_LT(e.size(), 300u) << e.substr(0, 300);
    }
    // The defaults stand in for whatever the file spoilt.
    EXPECT_EQ(*loaded.bindings.axis("Horizontal"), *Bindings::defaults().axis("Horizontal"));
    // Jump must be there and equal its default even when the file lists other buttons and never
    // mentions it.
    EXPECT_EQ(*loaded.bindings.button("Jump"), *Bindings::defaults().button("Jump"));
    EXPECT_EQ(loaded.bindings.touch, Bindings::defaults().touch);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileBindings, testing::ValuesIn(kHostile),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace engine::input
