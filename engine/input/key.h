#pragma once
// The physical controls the input layer knows by name: keyboard keys, mouse buttons, mouse
// axes and game-controller buttons and axes. Names are what the bindings file uses; parsing
// ignores case so a player editing the file by hand need not match it exactly.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::input {

enum class Key : std::uint8_t {
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Up, Down, Left, Right,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // clang-format on
    Count
};
constexpr int kKeyCount = static_cast<int>(Key::Count);

enum class MouseButton : std::uint8_t { Left, Right, Middle, Count };
constexpr int kMouseButtonCount = static_cast<int>(MouseButton::Count);

// Mouse motion and the wheel, as axis sources of the bindings.
enum class MouseAxis : std::uint8_t { X, Y, Wheel, Count };

enum class GamepadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};
constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

// Sticks run -1..1 with +Y pointing down, as controllers report them; triggers run 0..1.
enum class GamepadAxis : std::uint8_t {
    LeftX,
    LeftY,
    RightX,
    RightY,
    TriggerLeft,
    TriggerRight,
    Count
};
constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);
std::string_view mouseButtonName(MouseButton button);
std::optional<MouseButton> mouseButtonFromName(std::string_view name);
std::string_view mouseAxisName(MouseAxis axis);
std::optional<MouseAxis> mouseAxisFromName(std::string_view name);
std::string_view gamepadButtonName(GamepadButton button);
std::optional<GamepadButton> gamepadButtonFromName(std::string_view name);
std::string_view gamepadAxisName(GamepadAxis axis);
std::optional<GamepadAxis> gamepadAxisFromName(std::string_view name);

}  // namespace engine::input
