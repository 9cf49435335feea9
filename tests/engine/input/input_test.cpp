/*
 * Checks how raw input events turn into per-frame state for keys, mouse, gamepad, touches, named
 * buttons and named axes. Events and scripted input collect between frames and a sample makes them
 * visible, so the tests alternate feeding and sampling before they read the result. Some drive
 * Input directly with sample and a time step; others run it inside a World, where a component
 * records what it sees during the frame. Scripted input shows up in the same queries as device
 * input.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/script_input.h"
#include "engine/input/virtual_controls.h"

namespace engine::input {
namespace {

// Compared and printed as one value, so a failing check shows all three flags together.
struct Edges {
    bool held, pressed, released;
    bool operator==(const Edges&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Edges& e) {
    return os << "{held " << e.held << ", pressed " << e.pressed << ", released " << e.released
              << "}";
}

// One way of pushing a control down and up, and of reading it back.
struct ControlCase {
    const char* name;
    // Feeds one change without sampling it, which leaves the test to decide where the frame falls.
    std::function<void(Input&, bool down)> drive;
    std::function<Edges(const Input&)> read;
};

// Pad A appears twice, once read as a raw button and once through the Jump binding, so the edge
// rules are checked at both levels. The script case reaches Jump without a device.
std::vector<ControlCase> controlCases() {
    return {
        {"KeyC",
         [](Input& in, bool d) {
             in.feedEvent(d ? InputEvent::keyDown(Key::C) : InputEvent::keyUp(Key::C));
         },
         [](const Input& in) {
             return Edges{in.keyHeld(Key::C), in.keyPressed(Key::C), in.keyReleased(Key::C)};
         }},
        {"MouseLeft",
         [](Input& in, bool d) {
             in.feedEvent(d ? InputEvent::mouseDown(MouseButton::Left, {10, 10})
                            : InputEvent::mouseUp(MouseButton::Left, {10, 10}));
         },
         [](const Input& in) {
             return Edges{in.mouseHeld(MouseButton::Left), in.mousePressed(MouseButton::Left),
                          in.mouseReleased(MouseButton::Left)};
         }},
        {"GamepadA",
         [](Input& in, bool d) { in.feedEvent(InputEvent::padButton(GamepadButton::A, d)); },
         [](const Input& in) {
             return Edges{in.gamepadHeld(GamepadButton::A), in.gamepadPressed(GamepadButton::A),
                          in.gamepadReleased(GamepadButton::A)};
         }},
        {"JumpFromSpace",
         [](Input& in, bool d) {
             in.feedEvent(d ? InputEvent::keyDown(Key::Space) : InputEvent::keyUp(Key::Space));
         },
         [](const Input& in) {
             return Edges{in.buttonHeld("Jump"), in.buttonPressed("Jump"),
                          in.buttonReleased("Jump")};
         }},
        {"JumpFromGamepad",
         [](Input& in, bool d) { in.feedEvent(InputEvent::padButton(GamepadButton::A, d)); },
         [](const Input& in) {
             return Edges{in.buttonHeld("Jump"), in.buttonPressed("Jump"),
                          in.buttonReleased("Jump")};
         }},
        {"JumpFromScript", [](Input& in, bool d) { in.scriptButton("Jump", d); },
         [](const Input& in) {
             return Edges{in.buttonHeld("Jump"), in.buttonPressed("Jump"),
                          in.buttonReleased("Jump")};
         }},
    };
}

class PressedAndReleased : public testing::TestWithParam<ControlCase> {};

// Held is a level, while pressed and released are edges lasting one sample. After the press the
// samples read held and pressed, then held alone; after the release they read released, then
// nothing.
TEST_P(PressedAndReleased, HoldForExactlyOneFrame) {
    Input in;
    const ControlCase& c = GetParam();
    const Edges none{false, false, false};
    in.sample(1 / 60.f);
    EXPECT_EQ(c.read(in), none);
    c.drive(in, true);
    EXPECT_EQ(c.read(in), none) << "nothing shows before the sample";
    in.sample(1 / 60.f);
    EXPECT_EQ(c.read(in), (Edges{true, true, false}));
    in.sample(1 / 60.f);
    EXPECT_EQ(c.read(in), (Edges{true, false, false}));
    c.drive(in, false);
    in.sample(1 / 60.f);
    EXPECT_EQ(c.read(in), (Edges{false, false, true}));
    in.sample(1 / 60.f);
    EXPECT_EQ(c.read(in), none);
}

// Both changes arrive before the first sample. Taking just the final state would lose the tap, so
// the press shows in the first frame and the release is put off to the second.
TEST_P(PressedAndReleased, DownAndUpInsideOneFrameSpreadOverTwo) {
    Input in;
    const ControlCase& c = GetParam();
    c.drive(in, true);
    c.drive(in, false);
    in.sample(1 / 60.f);
    EXPECT_EQ(c.read(in), (Edges{true, true, false}));
    in.sample(1 / 60.f);
    EXPECT_EQ(c.read(in), (Edges{false, false, true}));
    in.sample(1 / 60.f);
    EXPECT_EQ(c.read(in), (Edges{false, false, false}));
}

INSTANTIATE_TEST_SUITE_P(Controls, PressedAndReleased, testing::ValuesIn(controlCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ButtonState, KeyRepeatDoesNotPressAgainAndBurstsDoNotLag) {
    ButtonState b;
    b.down();
    b.sample();
    b.down();  // repeat
    b.sample();
    EXPECT_TRUE(b.held());
    EXPECT_FALSE(b.pressed());
    // Many taps inside one frame: at most a couple of frames of edges, then it is up for good.
    b.up();
    // Played back one by one, ten taps would need about twenty frames of edges. The limit of three
    // below means that they have to be merged.
    for (int i = 0; i < 10; ++i) {
        b.down();
        b.up();
    }
    int frames = 0;
    // Samples before each look at the flags, and counts frames until held, pressed and released
    // are all false.
    for (b.sample(); b.held() || b.released() || b.pressed(); b.sample())
        ++frames;
    EXPECT_LE(frames, 3);
    EXPECT_FALSE(b.rawDown());
}

// A component that records, in its frame hook and after movement, what Input says.
class JumpWatcher : public Component {
  public:
    void onFrame() override {
        framePressed.push_back(world().system<Input>()->buttonPressed("Jump"));
    }
    // Reads the button later in the same frame, so comparing the two lists shows whether the state
    // changed between the hooks.
    void onAfterMovement() override {
        latePressed.push_back(world().system<Input>()->buttonPressed("Jump"));
    }
    std::vector<bool> framePressed;
    std::vector<bool> latePressed;
};

class InputInWorld : public testing::Test {
  protected:
    // Members are built in declaration order, so the World has to stay first: the input, the
    // script and the watcher are all made from it.
    World world;
    Input& input = world.ensureSystem<Input>();
    ScriptInput script{world};
    JumpWatcher& watcher = world.createObject("Watcher").addComponent<JumpWatcher>();
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(1 / 60.0);
    }
};

TEST_F(InputInWorld, ScriptTapIsPressedForOneWholeFrame) {
    frames(1);
    // Tapped between the first and second frames, which is why the lists below read false, true,
    // false, false.
    script.tapButton("Jump");
    frames(3);
    EXPECT_EQ(watcher.framePressed, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(watcher.latePressed, watcher.framePressed) << "the state holds for the whole frame";
}

TEST_F(InputInWorld, FedDeviceEventsAreSampledInPhaseTwo) {
    frames(1);
    // The key is down over the second and third frames and let go before the fourth, so pressed is
    // true in the second alone and released in the fourth.
    input.feedEvent(InputEvent::keyDown(Key::Space));
    frames(2);
    input.feedEvent(InputEvent::keyUp(Key::Space));
    frames(1);
    EXPECT_EQ(watcher.framePressed, (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(input.buttonReleased("Jump"));
    // A second sample inside the same frame changes nothing.
    input.sampleInput(world);
    // A sample that counted would have ended the released edge, so finding it still true shows
    // that the extra call did not advance the state.
    EXPECT_TRUE(input.buttonReleased("Jump"));
}

TEST_F(InputInWorld, UnknownNamesReadZeroAndAreLoggedOnce) {
    frames(1);
    EXPECT_EQ(input.axis("Sideways"), 0);
    // Read twice on purpose, as the log must hold the axis line just once.
    EXPECT_EQ(input.axis("Sideways"), 0);
    // The button gets a line of its own, although the axis of the same name has been reported
    // already.
    EXPECT_FALSE(input.buttonHeld("Sideways"));
    const std::string axisLine = "Input: no axis named \"Sideways\" is set up; it reads as 0";
    EXPECT_EQ(world.log().count(axisLine), 1u);
    EXPECT_EQ(world.log().count("Input: no button named \"Sideways\" is set up; it reads as 0"),
              1u);
}

// The numbers follow from a rate of 3 per second both ways: 0.1 s gives 0.3, six samples would
// give 1.8 and stop at 1, and the first sample after the release gives 1 - 0.3 = 0.7. The raw
// value skips the smoothing.
TEST(NamedAxes, KeysSmoothTowardsTheTargetAndBackWithGravity) {
    Input in;
    in.feedEvent(InputEvent::keyDown(Key::D));
    in.sample(0.1f);
    EXPECT_NEAR(in.axis("Horizontal"), 0.3f, 1e-5);
    EXPECT_EQ(in.axisRaw("Horizontal"), 1);
    for (int i = 0; i < 5; ++i)
        in.sample(0.1f);
    EXPECT_EQ(in.axis("Horizontal"), 1) << "never past the target";
    in.feedEvent(InputEvent::keyUp(Key::D));
    in.sample(0.1f);
    EXPECT_NEAR(in.axis("Horizontal"), 0.7f, 1e-5);
    EXPECT_EQ(in.axisRaw("Horizontal"), 0);
    // Reversing snaps through zero first.
    in.feedEvent(InputEvent::keyDown(Key::Left));
    // From 0.7 a plain step would land at 0.4; dropping to 0 first gives -0.3.
    in.sample(0.1f);
    EXPECT_NEAR(in.axis("Horizontal"), -0.3f, 1e-5);
}

TEST(NamedAxes, GamepadStickHasDeadZoneAndForwardReadsPositive) {
    Input in;
    in.feedEvent(InputEvent::padAxis(GamepadAxis::LeftY, -1.0f));  // pushed forward
    in.feedEvent(InputEvent::padAxis(GamepadAxis::LeftX, 0.1f));   // resting drift
    in.sample(1 / 60.f);
    // The pad reports forward as negative, so the sign is turned. The full value is there after a
    // single short sample, without the smoothing that keys get.
    EXPECT_EQ(in.axis("Vertical"), 1);
    EXPECT_EQ(in.axis("Horizontal"), 0);
    in.feedEvent(InputEvent::padAxis(GamepadAxis::LeftX, 0.595f));
    in.sample(1 / 60.f);
    // The range beyond the dead zone is stretched back to the full scale. With a dead zone of
    // 0.19, (0.595 - 0.19) / (1 - 0.19) = 0.5.
    EXPECT_NEAR(in.axis("Horizontal"), 0.5f, 1e-3);
}

TEST(NamedAxes, ScriptedAxisHoldsUntilChangedAndWinsOverDevices) {
    Input in;
    ScriptInput script(in);
    script.setAxis("Vertical", 0.5f);
    in.feedEvent(InputEvent::keyDown(Key::S));
    for (int i = 0; i < 10; ++i) {
        in.sample(0.1f);
        // The scripted value is not smoothed, so it is exact from the first sample on. The held S
        // key pulls towards negative and must not show through.
        ASSERT_EQ(in.axis("Vertical"), 0.5f) << "frame " << i;
    }
    script.setAxis("Vertical", -0.25f);
    in.sample(0.1f);
    EXPECT_EQ(in.axis("Vertical"), -0.25f);
    script.clearAxis("Vertical");
    in.sample(0.1f);
    EXPECT_LT(in.axis("Vertical"), 0) << "the held S key shows again";
}

TEST(NamedAxes, MouseMotionAndWheelLastOneFrame) {
    Input in;
    // Gives the next move a position to be measured from, since a first sighting counts as no
    // motion.
    in.feedEvent(InputEvent::mouseMove({100, 100}));
    in.sample(1 / 60.f);
    in.feedEvent(InputEvent::mouseMove({130, 90}));
    in.feedEvent(InputEvent::mouseWheel(2));
    in.sample(1 / 60.f);
    EXPECT_EQ(in.mousePosition(), Vec2(130, 90));
    EXPECT_EQ(in.mouseDelta(), Vec2(30, -10));
    // Motion and wheel are both scaled by 0.1: 30 gives 3, -10 gives -1 and a wheel step of 2
    // gives 0.2.
    EXPECT_NEAR(in.axis("Mouse X"), 3.0f, 1e-5);
    EXPECT_NEAR(in.axis("Mouse Y"), -1.0f, 1e-5);
    EXPECT_NEAR(in.axis("Mouse ScrollWheel"), 0.2f, 1e-5);
    // Nothing was fed since the last sample, so the axes must fall back to 0 instead of repeating
    // the old motion.
    in.sample(1 / 60.f);
    EXPECT_EQ(in.axis("Mouse X"), 0);
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), 0);
}

TEST(NamedAxes, ThePointerShowingUpOrComingBackIsNoMotion) {
    Input in;
    in.feedEvent(InputEvent::mouseMove({640, 360}));
    in.sample(1 / 60.f);
    EXPECT_EQ(in.mouseDelta(), Vec2(0, 0)) << "first seen, not moved from the corner";
    in.feedEvent(InputEvent::mouseMove({650, 360}));
    in.sample(1 / 60.f);
    EXPECT_EQ(in.mouseDelta(), Vec2(10, 0));
    // Losing focus makes the last position stale. If it were kept, the jump from (650, 360) to
    // (100, 700) would read as a motion of (-550, 340).
    in.feedEvent(InputEvent::focus(false));
    in.sample(1 / 60.f);
    in.feedEvent(InputEvent::focus(true));
    in.feedEvent(InputEvent::mouseMove({100, 700}));
    in.sample(1 / 60.f);
    EXPECT_EQ(in.mouseDelta(), Vec2(0, 0)) << "back from another window";
}

TEST(Touches, PhasesFollowTheFingerAndATapSpansTwoFrames) {
    Input in;
    ScriptInput script(in);
    script.touchDown(7, {10, 20});
    in.sample(1 / 60.f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    in.sample(1 / 60.f);
    EXPECT_EQ(in.touch(7)->phase, TouchPhase::Stationary);
    script.touchMove(7, {15, 20});
    in.sample(1 / 60.f);
    EXPECT_EQ(in.touch(7)->phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(7)->delta, Vec2(5, 0));
    // One sample takes both changes, so finger 7 ends while finger 8 begins. The tap's release
    // waits a frame, as it does for buttons, so 8 ends one frame later than 7.
    script.touchUp(7, {15, 25});
    script.tapTouch(8, {50, 50});
    in.sample(1 / 60.f);
    EXPECT_EQ(in.touch(7)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(8)->phase, TouchPhase::Began);
    in.sample(1 / 60.f);
    // An ended touch stays listed for the frame of its end and is looked up as null from the next
    // one.
    EXPECT_EQ(in.touch(7), nullptr);
    EXPECT_EQ(in.touch(8)->phase, TouchPhase::Ended);
    in.sample(1 / 60.f);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Focus, LosingItLetsGoOfEverythingHeld) {
    Input in;
    in.feedEvent(InputEvent::keyDown(Key::W));
    in.feedEvent(InputEvent::touch(InputEvent::Type::TouchDown, 1, {5, 5}));
    in.sample(1 / 60.f);
    // No key-up or touch-up is fed: the loss of focus alone has to end both. The touch is marked
    // Canceled, which tells it apart from a finger that was lifted.
    in.feedEvent(InputEvent::focus(false));
    in.sample(1 / 60.f);
    EXPECT_TRUE(in.keyReleased(Key::W));
    EXPECT_EQ(in.touch(1)->phase, TouchPhase::Canceled);
}

}  // namespace
}  // namespace engine::input
