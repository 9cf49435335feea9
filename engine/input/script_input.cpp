/*
 * Turns script calls into the input that devices and on-screen kits would produce. Keys, mouse,
 * touches and gamepad become InputEvents for Input::feedEvent, while named axes and buttons go to
 * Input's script calls. Joystick and touch-kit values are written straight to their kits, so those
 * methods report to Input's tap themselves. The object keeps no input state, only pointers it does
 * not own, so Input and the kits must outlive it.
 */
#include "engine/input/script_input.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_tap.h"
#include "engine/input/touch_controls.h"
#include "engine/input/virtual_controls.h"

namespace engine::input {

ScriptInput::ScriptInput(World& world)
    : mInput(&world.ensureSystem<Input>()),
      mJoystick(&world.ensureSystem<VirtualControls>()),
      mTouch(&world.ensureSystem<TouchControls>()) {}

// A kit left null turns its methods into no-ops, which lets a caller work with an Input alone.
ScriptInput::ScriptInput(Input& input, VirtualControls* joystickKit, TouchControls* touchKit)
    : mInput(&input), mJoystick(joystickKit), mTouch(touchKit) {}

void ScriptInput::setAxis(std::string_view name, float value) {
    mInput->setScriptAxis(name, value);
}
void ScriptInput::clearAxis(std::string_view name) {
    mInput->clearScriptAxis(name);
}
void ScriptInput::holdButton(std::string_view name) {
    mInput->scriptButton(name, true);
}
void ScriptInput::releaseButton(std::string_view name) {
    mInput->scriptButton(name, false);
}
// Both edges are sent at once, press first; spreading them over two frames is left to Input, so
// nothing has to be called in between.
void ScriptInput::tapButton(std::string_view name) {
    mInput->scriptButton(name, true);
    mInput->scriptButton(name, false);
}
void ScriptInput::holdKey(Key key) {
    mInput->feedEvent(InputEvent::keyDown(key));
}
void ScriptInput::releaseKey(Key key) {
    mInput->feedEvent(InputEvent::keyUp(key));
}
void ScriptInput::tapKey(Key key) {
    holdKey(key);
    releaseKey(key);
}

void ScriptInput::pointerMove(Vec2 point) {
    mInput->feedEvent(InputEvent::mouseMove(point));
}
void ScriptInput::pointerDown(Vec2 point, MouseButton button) {
    mInput->feedEvent(InputEvent::mouseDown(button, point));
}
void ScriptInput::pointerUp(Vec2 point, MouseButton button) {
    mInput->feedEvent(InputEvent::mouseUp(button, point));
}
// No move event is sent; the press and the release each carry the point themselves.
void ScriptInput::click(Vec2 point, MouseButton button) {
    pointerDown(point, button);
    pointerUp(point, button);
}
void ScriptInput::scroll(float notches) {
    mInput->feedEvent(InputEvent::mouseWheel(notches));
}

void ScriptInput::touchDown(std::int64_t id, Vec2 point) {
    mInput->feedEvent(InputEvent::touch(InputEvent::Type::TouchDown, id, point));
}
void ScriptInput::touchMove(std::int64_t id, Vec2 point) {
    mInput->feedEvent(InputEvent::touch(InputEvent::Type::TouchMove, id, point));
}
void ScriptInput::touchUp(std::int64_t id, Vec2 point) {
    mInput->feedEvent(InputEvent::touch(InputEvent::Type::TouchUp, id, point));
}
// Both events must carry the same id, as it is what ties the release to its touch.
void ScriptInput::tapTouch(std::int64_t id, Vec2 point) {
    touchDown(id, point);
    touchUp(id, point);
}

// The value is passed on unclamped, so the caller keeps to the device's ranges: -1..1 for sticks,
// with +Y down, and 0..1 for triggers.
void ScriptInput::setGamepadAxis(GamepadAxis axis, float value) {
    mInput->feedEvent(InputEvent::padAxis(axis, value));
}
void ScriptInput::holdGamepadButton(GamepadButton button) {
    mInput->feedEvent(InputEvent::padButton(button, true));
}
void ScriptInput::releaseGamepadButton(GamepadButton button) {
    mInput->feedEvent(InputEvent::padButton(button, false));
}

void ScriptInput::setJoystickAxis(std::string_view name, float value) {
    // Checked before the tap, so a listener never hears of a write that had no kit to land in.
    if (!mJoystick) return;
    if (InputTap* tap = mInput->tap()) tap->joystickAxis(name, value);
    mJoystick->setAxis(name, value);
}
void ScriptInput::holdJoystickButton(std::string_view name) {
    if (!mJoystick) return;
    if (InputTap* tap = mInput->tap()) tap->joystickButton(name, true);
    mJoystick->pressButton(name);
}
void ScriptInput::releaseJoystickButton(std::string_view name) {
    if (!mJoystick) return;
    if (InputTap* tap = mInput->tap()) tap->joystickButton(name, false);
    mJoystick->releaseButton(name);
}
void ScriptInput::tapJoystickButton(std::string_view name) {
    holdJoystickButton(name);
    releaseJoystickButton(name);
}

void ScriptInput::setTouchAxis(std::string_view name, float value) {
    if (!mTouch) return;
    // The float arrives as a filled optional, so setting 0 is reported as a held value of 0,
    // distinct from the empty one clearTouchAxis sends.
    if (InputTap* tap = mInput->tap()) tap->touchAxis(name, value);
    mTouch->setAxis(name, value);
}
void ScriptInput::clearTouchAxis(std::string_view name) {
    if (!mTouch) return;
    if (InputTap* tap = mInput->tap()) tap->touchAxis(name, std::nullopt);
    mTouch->clearAxis(name);
}

}  // namespace engine::input
