/*
 * Checks the on-screen joystick and the touch controls as game code reads them, running in a World
 * beside Input. Button edges move on with each frame, while a joystick axis changes the moment it
 * is set. Both also follow the engine's own input: a joystick button its namesake binding, and a
 * touch axis the wheel.
 */
#include "engine/input/virtual_controls.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/script_input.h"
#include "engine/input/touch_controls.h"

namespace engine::input {
namespace {

class Kits : public testing::Test {
  protected:
    World world;
    Input& input = world.ensureSystem<Input>();
    VirtualControls& joystick = world.ensureSystem<VirtualControls>();
    TouchControls& touch = world.ensureSystem<TouchControls>();
    ScriptInput script{world};
    void frame() { world.frame(1 / 60.0); }
};

TEST_F(Kits, JoystickButtonTapIsPressedOneFrameAndReleasedTheNext) {
    script.tapJoystickButton("Dock");
    frame();
    EXPECT_TRUE(joystick.buttonHeld("Dock"));
    EXPECT_TRUE(joystick.buttonPressed("Dock"));
    frame();
    EXPECT_FALSE(joystick.buttonHeld("Dock"));
    EXPECT_TRUE(joystick.buttonReleased("Dock"));
    frame();
    EXPECT_FALSE(joystick.buttonReleased("Dock"));
}

TEST_F(Kits, JoystickButtonsFollowTheEngineBindingOfTheSameName) {
    input.feedEvent(InputEvent::keyDown(Key::LeftShift));
    frame();
    EXPECT_TRUE(joystick.buttonPressed("Sprint"));
    // From here two sources hold Sprint, the Shift key and the screen. The key-up alone therefore
    // gives no released edge; that comes after the screen lets go too.
    joystick.pressButton("Sprint");
    frame();
    input.feedEvent(InputEvent::keyUp(Key::LeftShift));
    frame();
    EXPECT_TRUE(joystick.buttonHeld("Sprint")) << "still held on screen";
    EXPECT_FALSE(joystick.buttonReleased("Sprint"));
    joystick.releaseButton("Sprint");
    frame();
    EXPECT_TRUE(joystick.buttonReleased("Sprint"));
}

TEST_F(Kits, JoystickAxesClampAndReadAtOnce) {
    joystick.setAxis("HorizontalJoystick", 3.0f);
    // 3.0 is cut to 1, with no frame needed in between.
    EXPECT_EQ(joystick.axis("HorizontalJoystick"), 1.0f);
    joystick.setAxis("VerticalJoystick", -0.4f);
    EXPECT_EQ(joystick.axis("VerticalJoystick"), -0.4f);
    joystick.releaseAll();
    EXPECT_EQ(joystick.axis("HorizontalJoystick"), 0.0f);
    EXPECT_EQ(joystick.axis("Unheard"), 0.0f);
}

TEST_F(Kits, TouchAxisReadsPadMotionForOneFrameAndTheWheelOtherwise) {
    touch.addPadMotion("Mouse ScrollWheel", 0.05f);
    // Motions added before the same frame are summed: 0.05 + 0.05 = 0.1.
    touch.addPadMotion("Mouse ScrollWheel", 0.05f);
    frame();
    EXPECT_NEAR(touch.axis("Mouse ScrollWheel"), 0.1f, 1e-6);
    frame();
    EXPECT_EQ(touch.axis("Mouse ScrollWheel"), 0.0f);
    script.scroll(-1);
    frame();
    // With no pad motion the wheel shows through, scaled by 0.1.
    EXPECT_NEAR(touch.axis("Mouse ScrollWheel"), -0.1f, 1e-6);
    script.setTouchAxis("Mouse ScrollWheel", 0.5f);
    // Two frames, because plain pad motion would be gone by the second.
    frame();
    frame();
    EXPECT_EQ(touch.axis("Mouse ScrollWheel"), 0.5f) << "pinned until cleared";
    script.clearTouchAxis("Mouse ScrollWheel");
    EXPECT_EQ(touch.axis("Mouse ScrollWheel"), 0.0f);
}

}  // namespace
}  // namespace engine::input
