/*
 * Turns keyboard keys, mouse buttons, mouse axes and gamepad controls into names and back, through
 * one fixed table for each enum. The enumerator's number is the table index, so nameOf reads a
 * slot directly, while lookup walks the table and casts the matching index back to the enum. Keys
 * alone have a second list of other spellings, tried when the table has no match. Returned views
 * point at string literals, so callers may keep them.
 */
#include "engine/input/key.h"

#include <array>
#include <cctype>

namespace engine::input {
namespace {

// Entry i names the Key with value i, so the order must follow the enum exactly: the 26 letters
// fill 0 to 25 and "0" sits at 26, which is Key::Digit0. A name left off the end would still
// compile and leave an empty slot.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "A",         "B",         "C",          "D",           "E",
    "F",         "G",         "H",          "I",           "J",
    "K",         "L",         "M",          "N",           "O",
    "P",         "Q",         "R",          "S",           "T",
    "U",         "V",         "W",          "X",           "Y",
    "Z",         "0",         "1",          "2",           "3",
    "4",         "5",         "6",          "7",           "8",
    "9",         "Space",     "Enter",      "Escape",      "Tab",
    "Backspace", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",  "Up",         "Down",        "Left",
    "Right",     "F1",        "F2",         "F3",          "F4",
    "F5",        "F6",        "F7",         "F8",          "F9",
    "F10",       "F11",       "F12",
};

// Other spellings players are likely to type.
struct Alias {
    std::string_view name;
    Key key;
};
// Read by keyFromName alone. "Return" is accepted for Key::Enter, but keyName still answers
// "Enter", so a name read and written again comes out in the table's spelling.
constexpr Alias kKeyAliases[] = {
    {"Return", Key::Enter},           {"Esc", Key::Escape},       {"LeftCtrl", Key::LeftControl},
    {"RightCtrl", Key::RightControl}, {"UpArrow", Key::Up},       {"DownArrow", Key::Down},
    {"LeftArrow", Key::Left},         {"RightArrow", Key::Right}, {"Digit0", Key::Digit0},
    {"Digit1", Key::Digit1},          {"Digit2", Key::Digit2},    {"Digit3", Key::Digit3},
    {"Digit4", Key::Digit4},          {"Digit5", Key::Digit5},    {"Digit6", Key::Digit6},
    {"Digit7", Key::Digit7},          {"Digit8", Key::Digit8},    {"Digit9", Key::Digit9},
};

constexpr std::array<std::string_view, kMouseButtonCount> kMouseButtonNames = {"Left", "Right",
                                                                               "Middle"};
// The size is a plain number here, so a new MouseAxis needs both a name and a larger size; without
// them nameOf answers "?" for it.
constexpr std::array<std::string_view, 3> kMouseAxisNames = {"X", "Y", "Wheel"};
constexpr std::array<std::string_view, kGamepadButtonCount> kGamepadButtonNames = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Guide",
    "Start",
    "LeftStick",
    "RightStick",
    "LeftShoulder",
    "RightShoulder",
    "DPadUp",
    "DPadDown",
    "DPadLeft",
    "DPadRight",
};
constexpr std::array<std::string_view, kGamepadAxisCount> kGamepadAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, and a non-ASCII char can be
        // negative, so each goes through unsigned char first.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (std::tolower(ca) != std::tolower(cb)) return false;
    }
    return true;
}

// E appears only in the result, so it can't be deduced and callers spell it out, as in
// lookup<Key>.
template <class E, std::size_t N>
std::optional<E> lookup(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (equalsIgnoreCase(names[i], name)) return static_cast<E>(i);
    return std::nullopt;
}

template <class E, std::size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, E value) {
    const auto i = static_cast<std::size_t>(value);
    // Count and anything past it fall outside the table and get "?" rather than a read beyond its
    // end.
    return i < N ? names[i] : std::string_view("?");
}

}  // namespace

std::string_view keyName(Key key) {
    return nameOf(kKeyNames, key);
}

std::optional<Key> keyFromName(std::string_view name) {
    if (auto k = lookup<Key>(kKeyNames, name)) return k;
    // "digit5" fails the table, which holds "5", and is then found here as Key::Digit5.
    for (const Alias& a : kKeyAliases)
        if (equalsIgnoreCase(a.name, name)) return a.key;
    return std::nullopt;
}

std::string_view mouseButtonName(MouseButton button) {
    return nameOf(kMouseButtonNames, button);
}
std::optional<MouseButton> mouseButtonFromName(std::string_view name) {
    return lookup<MouseButton>(kMouseButtonNames, name);
}
std::string_view mouseAxisName(MouseAxis axis) {
    return nameOf(kMouseAxisNames, axis);
}
std::optional<MouseAxis> mouseAxisFromName(std::string_view name) {
    return lookup<MouseAxis>(kMouseAxisNames, name);
}
std::string_view gamepadButtonName(GamepadButton button) {
    return nameOf(kGamepadButtonNames, button);
}
std::optional<GamepadButton> gamepadButtonFromName(std::string_view name) {
    return lookup<GamepadButton>(kGamepadButtonNames, name);
}
std::string_view gamepadAxisName(GamepadAxis axis) {
    return nameOf(kGamepadAxisNames, axis);
}
std::optional<GamepadAxis> gamepadAxisFromName(std::string_view name) {
    return lookup<GamepadAxis>(kGamepadAxisNames, name);
}

}  // namespace engine::input
