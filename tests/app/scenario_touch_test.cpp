// The touch steps put fingers on the interface's own widgets: a held button, a pushed stick,
// two fingers at once, and a finger lifted.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/scenario_runner.h"
#include "engine/core/world.h"
#include "engine/input/virtual_controls.h"
#include "engine/ui/canvas.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

// Plays short touch scripts against a small interface of one button and one joystick, then checks
// what came of them. The fixture builds the widgets in its own world, and play parses a script,
// runs it there frame by frame and returns the printed report. Fingers act on the world, so a test
// can still read held buttons and axes from the virtual controls after the runner is gone. One
// test passes in a callback instead and looks at the raw touches.
constexpr double kTouchFrame = 1.0 / 60.0;

// Both anchors sit on the canvas corner at the origin, so the position is a plain offset from that
// corner and the size delta is the full size. That lets a test compare a touch position with the
// numbers given here.
GameObject& widget(World& w, GameObject& canvas, const char* name, Vec2 centre, Vec2 size) {
    GameObject& o = w.createObject(name, &canvas.transform());
    auto& rt = o.addComponent<ui::RectTransform>();
    rt.setAnchors({0, 0}, {0, 0});
    rt.setAnchoredPosition(centre);
    rt.setSizeDelta(size);
    return o;
}

class ScenarioTouch : public ::testing::Test {
  protected:
    ScenarioTouch() {
        GameObject& canvas = world.createObject("canvas");
        canvas.addComponent<ui::Canvas>();
        widget(world, canvas, "JumpButton", {1100, 100}, {100, 100})
            .addComponent<ui::OnScreenButton>()
            .setButtonName("Jump");
        auto& stick = widget(world, canvas, "WalkJoystick", {200, 200}, {200, 200})
                          .addComponent<ui::OnScreenJoystick>();
        stick.setAxisNames("HorizontalJoystick", "VerticalJoystick");
        // With a range of 100, a drag of 50 reads as 50 / 100 = 0.5 on the axis, the value the
        // stick tests expect.
        stick.setMovementRange(100);
        // One frame runs before any script, so the widgets have been through a world update when
        // the first finger looks for them.
        world.frame(kTouchFrame);
    }
    // An empty injector leaves the runner's own delivery in place. Parsing is checked with EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    std::string play(const std::string& script, app::TouchInjector injector = {}) {
        auto parsed = app::parseScenario(script);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        // The runner moves time on through this callback. Its step must equal the one passed
        // beside it, or seconds in a script would drift from seconds in the world.
        app::ScenarioRunner runner(world, kTouchFrame, [this] { world.frame(kTouchFrame); });
        if (injector) runner.setTouchInjector(std::move(injector));
        std::ostringstream out;
        runner.run(parsed, out);
        return out.str();
    }
    input::VirtualControls& kit() { return world.ensureSystem<input::VirtualControls>(); }

    World world;
};

TEST_F(ScenarioTouch, AStickAndAButtonHeldTogether) {
    // Each script line counts as one step in the report, hence three passed. The drag's 0.1 s is 6
    // frames.
    const std::string out = play("touch JumpButton\ndrag WalkJoystick 0 50 0.1\nwait 0.05\n");
    EXPECT_TRUE(out.ends_with("3 passed, 0 failed\n")) << out;
    EXPECT_TRUE(kit().buttonHeld("Jump"));
    EXPECT_NEAR(kit().axis("VerticalJoystick"), 0.5f, 0.02f);
    EXPECT_NEAR(kit().axis("HorizontalJoystick"), 0, 0.02f);
}

TEST_F(ScenarioTouch, LiftingOneFingerLeavesTheOtherDown) {
    const std::string out =
        play("touch JumpButton\ndrag WalkJoystick 0 50 0.1\nlift JumpButton\nwait 0.05\n");
    EXPECT_TRUE(out.ends_with("4 passed, 0 failed\n")) << out;
    EXPECT_FALSE(kit().buttonHeld("Jump"));
    EXPECT_NEAR(kit().axis("VerticalJoystick"), 0.5f, 0.02f) << "the stick finger stays";
}

TEST_F(ScenarioTouch, MistakesSayWhatIsWrong) {
    struct Case {
        const char* script;
        const char* says;
    };
    // The cases share one world, but each play makes a new runner. The lift comes first, before
    // any case has touched the button.
    for (const Case& c : std::vector<Case>{
             {"lift JumpButton\n", "no finger is down on JumpButton"},
             {"touch nothing\n", "no object nothing"},
             {"touch canvas\n", "canvas is not on the interface"},
             {"touch JumpButton\ntouch JumpButton\n", "a finger is already down on JumpButton"},
         }) {
        const std::string out = play(c.script);
        EXPECT_NE(out.find(c.says), std::string::npos) << c.script << out;
    }
}

TEST_F(ScenarioTouch, FingersGoWhereTheInjectorSendsThem) {
    struct Sent {
        app::TouchPhase phase;
        std::int64_t finger;
        Vec2 at;
    };
    std::vector<Sent> sent;
    const std::string out = play("touch JumpButton\ndrag WalkJoystick 10 0 0.05\nlift JumpButton\n",
                                 [&](app::TouchPhase p, std::int64_t id, Vec2 at) {
                                     sent.push_back({p, id, at});
                                 });
    EXPECT_TRUE(out.ends_with("3 passed, 0 failed\n")) << out;
    // Button down, stick down, at least one stick move and button up make four. This has to be an
    // ASSERT, since front, back and sent[1] below must exist.
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent.front().phase, app::TouchPhase::Down);
    EXPECT_NEAR(sent.front().at.x, 1100, 1);
    EXPECT_EQ(sent.back().phase, app::TouchPhase::Up);
    EXPECT_EQ(sent.back().finger, sent.front().finger);
    EXPECT_NE(sent[1].finger, sent.front().finger) << "each object its own finger";
}

}  // namespace
