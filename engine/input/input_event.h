#pragma once
// One raw event from a device, in the engine's own terms. The window layer translates its
// platform events into these and hands them to Input::feedEvent; the script source makes the
// same events, so game code cannot tell a scripted press from a real one.
//
// Positions are screen pixels with the origin at the bottom-left corner, the same space as
// the interface and the cameras; a window whose events count from the top flips y first.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace engine::input {

struct InputEvent {
    enum class Type : std::uint8_t {
        KeyDown,
        KeyUp,
        MouseMove,        // position
        MouseButtonDown,  // mouseButton, position
        MouseButtonUp,    // mouseButton, position
        MouseWheel,       // wheel (notches, + away from the player)
        TouchDown,        // touchId, position
        TouchMove,        // touchId, position
        TouchUp,          // touchId, position
        TouchCancel,      // touchId
        GamepadAxis,      // gamepadAxis, value
        GamepadButtonDown,
        GamepadButtonUp,
        Focus,  // focused: false lets go of every held key and button
    };

    Type type = Type::KeyDown;
    Key key = Key::A;
    MouseButton mouseButton = MouseButton::Left;
    GamepadButton gamepadButton = GamepadButton::A;
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;
    std::int64_t touchId = 0;
    Vec2 position{0, 0};
    float wheel = 0;
    float value = 0;
    bool focused = true;

    static InputEvent keyDown(Key k) {
        InputEvent e;
        e.type = Type::KeyDown;
        e.key = k;
        return e;
    }
    static InputEvent keyUp(Key k) {
        InputEvent e;
        e.type = Type::KeyUp;
        e.key = k;
        return e;
    }
    static InputEvent mouseMove(Vec2 p) {
        InputEvent e;
        e.type = Type::MouseMove;
        e.position = p;
        return e;
    }
    static InputEvent mouseDown(MouseButton b, Vec2 p) {
        InputEvent e;
        e.type = Type::MouseButtonDown;
        e.mouseButton = b;
        e.position = p;
        return e;
    }
    static InputEvent mouseUp(MouseButton b, Vec2 p) {
        InputEvent e;
        e.type = Type::MouseButtonUp;
        e.mouseButton = b;
        e.position = p;
        return e;
    }
    static InputEvent mouseWheel(float notches) {
        InputEvent e;
        e.type = Type::MouseWheel;
        e.wheel = notches;
        return e;
    }
    static InputEvent touch(Type t, std::int64_t id, Vec2 p) {
        InputEvent e;
        e.type = t;
        e.touchId = id;
        e.position = p;
        return e;
    }
    static InputEvent padAxis(GamepadAxis a, float v) {
        InputEvent e;
        e.type = Type::GamepadAxis;
        e.gamepadAxis = a;
        e.value = v;
        return e;
    }
    static InputEvent padButton(GamepadButton b, bool down) {
        InputEvent e;
        e.type = down ? Type::GamepadButtonDown : Type::GamepadButtonUp;
        e.gamepadButton = b;
        return e;
    }
    static InputEvent focus(bool hasFocus) {
        InputEvent e;
        e.type = Type::Focus;
        e.focused = hasFocus;
        return e;
    }
};

}  // namespace engine::input
