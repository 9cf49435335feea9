#pragma once
// The script source: what tests and scenarios use instead of hands. Every call feeds the same
// state the devices feed (keys and the mouse go through Input::feedEvent), and takes effect
// at the next sample, so game code cannot tell a script from a player.
//
//   hold / release   down until released
//   tap              pressed on the next frame and released on the frame after
//   setAxis          the value until changed or cleared
//   click            pointer down and up at one point (down next frame, up the frame after)

#include <cstdint>
#include <string_view>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace engine {
class World;
}

namespace engine::input {

class Input;
class VirtualControls;
class TouchControls;

class ScriptInput {
  public:
    // Uses (and adds if missing) the World's Input, VirtualControls and TouchControls.
    explicit ScriptInput(World& world);
    ScriptInput(Input& input, VirtualControls* joystickKit = nullptr,
                TouchControls* touchKit = nullptr);

    // ---- engine axes, buttons and keys ----
    void setAxis(std::string_view name, float value);
    void clearAxis(std::string_view name);
    void holdButton(std::string_view name);
    void releaseButton(std::string_view name);
    void tapButton(std::string_view name);
    void holdKey(Key key);
    void releaseKey(Key key);
    void tapKey(Key key);

    // ---- the mouse as a pointer (screen pixels from the bottom-left) ----
    void pointerMove(Vec2 point);
    void pointerDown(Vec2 point, MouseButton button = MouseButton::Left);
    void pointerUp(Vec2 point, MouseButton button = MouseButton::Left);
    void click(Vec2 point, MouseButton button = MouseButton::Left);
    void scroll(float notches);

    // ---- touches ----
    void touchDown(std::int64_t id, Vec2 point);
    void touchMove(std::int64_t id, Vec2 point);
    void touchUp(std::int64_t id, Vec2 point);
    void tapTouch(std::int64_t id, Vec2 point);

    // ---- gamepad ----
    void setGamepadAxis(GamepadAxis axis, float value);
    void holdGamepadButton(GamepadButton button);
    void releaseGamepadButton(GamepadButton button);

    // ---- the on-screen joystick kit ----
    void setJoystickAxis(std::string_view name, float value);
    void holdJoystickButton(std::string_view name);
    void releaseJoystickButton(std::string_view name);
    void tapJoystickButton(std::string_view name);

    // ---- the touch-controls kit ----
    void setTouchAxis(std::string_view name, float value);
    void clearTouchAxis(std::string_view name);

    Input& input() { return *mInput; }

  private:
    Input* mInput;
    VirtualControls* mJoystick;
    TouchControls* mTouch;
};

}  // namespace engine::input
