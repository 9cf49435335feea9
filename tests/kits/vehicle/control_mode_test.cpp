// The control mode follows the device the player last used.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/script_input.h"
#include "kits/vehicle/control_mode.h"
#include "kits/vehicle/vehicle_control.h"

namespace {

using engine::input::ScriptInput;
using kits::vehicle::ControlModeTracker;
// Plays scripted device input into a world and checks which mode the tracker then reports. A case
// is a list of uses run in order against one world, so a later use starts from the mode the
// earlier ones left. The mode is read both from the tracker and through the world-level lookup,
// and the two must agree. A separate test flags a touch screen before the tracker exists.
constexpr int kKeys = kits::vehicle::VehicleControl::kKeyboard;
constexpr int kTouch = kits::vehicle::VehicleControl::kTouch;

struct Use {
    const char* what;
    std::function<void(ScriptInput&)> act;
    int mode;  // the mode after it
};

struct ModeCase {
    const char* name;
    std::vector<Use> uses;
    // gtest finds this by name lookup and prints the case name on failure; without it, it would
    // dump the struct's raw bytes.
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class ControlModes : public testing::TestWithParam<ModeCase> {};

TEST_P(ControlModes, FollowTheLastDeviceUsed) {
    engine::World world;
    auto& tracker = world.ensureSystem<ControlModeTracker>();
    ScriptInput script(world);
    world.frame(1.0 / 60);
    EXPECT_EQ(tracker.mode(), kKeys) << "a desktop starts on the keys";
    for (const Use& use : GetParam().uses) {
        use.act(script);
        world.frame(1.0 / 60);
        // The mode is read after two frames, so a change need not show within the first.
        world.frame(1.0 / 60);
        EXPECT_EQ(tracker.mode(), use.mode) << use.what;
        EXPECT_EQ(kits::vehicle::controlModeOf(world), use.mode) << use.what;
    }
}

const auto kOnScreenButton = [](ScriptInput& s) { s.tapJoystickButton("Jump"); };
const auto kStick = [](ScriptInput& s) { s.setJoystickAxis("HorizontalJoystick", 0.8f); };
// Letting go is not a use of another device: the mode must stay on kTouch.
const auto kStickReleased = [](ScriptInput& s) { s.setJoystickAxis("HorizontalJoystick", 0); };
const auto kKey = [](ScriptInput& s) { s.tapKey(engine::input::Key::W); };
const auto kFinger = [](ScriptInput& s) { s.tapTouch(3, {100, 100}); };
const auto kPadButton = [](ScriptInput& s) {
    s.holdGamepadButton(engine::input::GamepadButton::A);
};
// 0.2 is too small a deflection to count as use, while 0.9 below does switch the mode.
const auto kPadDrift = [](ScriptInput& s) {
    s.setGamepadAxis(engine::input::GamepadAxis::LeftX, 0.2f);
};
const auto kPadStick = [](ScriptInput& s) {
    s.setGamepadAxis(engine::input::GamepadAxis::LeftX, 0.9f);
};

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlModes,
    testing::Values(ModeCase{"OnScreenButtonThenKey",
                             {{"on-screen button", kOnScreenButton, kTouch}, {"key", kKey, kKeys}}},
                    ModeCase{"StickThenReleaseStaysOnTouch",
                             {{"stick", kStick, kTouch}, {"stick let go", kStickReleased, kTouch}}},
                    ModeCase{"FingerThenPad",
                             {{"finger", kFinger, kTouch},
                              {"pad drift", kPadDrift, kTouch},
                              {"pad button", kPadButton, kKeys}}},
                    ModeCase{"PadStickPastHalfWay",
                             {{"finger", kFinger, kTouch}, {"pad stick", kPadStick, kKeys}}}));

TEST(ControlMode, ATouchScreenDeviceStartsOnTheTouchControls) {
    engine::World world;
    // Set before the tracker is created, so touch is its starting mode rather than a later switch.
    world.ensureSystem<engine::input::Input>().setTouchScreen(true);
    auto& tracker = world.ensureSystem<ControlModeTracker>();
    world.frame(1.0 / 60);
    EXPECT_EQ(tracker.mode(), kTouch);
}

}  // namespace
