// Running scenarios against a small scene: steps act through buttons and input, waits count
// frames, and a failure names its line and what it saw.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "app/run_loop.h"
#include "app/scenario_runner.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/state/layers.h"
#include "game/world/defeatable.h"
#include "kits/vehicle/traffic_manager.h"

using namespace engine;

namespace {

// The runner and world.frame are both given this step, so the seconds in a script and the world's
// clock advance together: a wait of 2 is 120 frames.
constexpr double kFrame = 1.0 / 60.0;

// A tiny level: a pause button that stops time, a bar that drains, a hero walking on "Vertical".
class Level : public Component {
  public:
    // Needs gameCanvas/pauseBtn to be in the scene already, since the result of find is used
    // without a check.
    void onStart() override {
        world().log().info("level armed");
        auto* pause = world().find("gameCanvas/pauseBtn")->getComponent<ui::Button>();
        pause->onClick().add([this] {
            world().setTimeScale(0);
            // The pause button is a child of this canvas, so a click hides the button as well. A
            // second press in a script therefore fails on an inactive object.
            world().find("gameCanvas")->setActive(false);
            world().log().info("paused");
        });
    }
    void onFrame() override {
        auto& input = world().ensureSystem<input::Input>();
        auto* bar = world().findIncludingInactive("staminaBar")->getComponent<ui::Image>();
        // Drains by scaled time, 0.1 a second, so a pause freezes it. After waits of 0.1 s and 1 s
        // the bar is near 0.89, just under the 0.9 the play-through asks for.
        bar->setFillAmount(bar->fillAmount() - 0.1f * world().time().deltaTime);
        GameObject* hero = world().findWithTag("Player");
        // A full axis walks 3 units a second along world Z. One second of it lands in the 2.5 to
        // 3.5 band that the play-through expects of the marked hero.
        hero->transform().translate(
            {0, 0, input.axis("Vertical") * 3.0f * world().time().deltaTime}, Space::World);
        // Each press seen here leaves one log line, which lets the tests count taps and check when
        // a press was read.
        if (world().ensureSystem<input::VirtualControls>().buttonPressed("Kick"))
            world().log().info("kick");
    }
};

class ScenarioRunnerTest : public ::testing::Test {
  protected:
    // Registers both scenes, then builds the first at once, so its objects exist before a script's
    // first step and a test can add its own beside them.
    void SetUp() override {
        world.scenes().addScene("Career", [](World& w) {
            GameObject& canvas = w.createObject("gameCanvas");
            GameObject& pause = w.createObject("pauseBtn", &canvas.transform());
            pause.addComponent<ui::Button>();
            GameObject& locked = w.createObject("lockedBtn", &canvas.transform());
            // Exists for the failing step that presses a button which is present and active but
            // not interactable.
            locked.addComponent<ui::Button>().setInteractable(false);
            w.createObject("staminaBar").addComponent<ui::Image>().setFillAmount(1.0f);
            w.createObject("coinText").addComponent<ui::Text>().setText("300");
            GameObject& hero = w.createObject("hero");
            hero.setTag("Player");
            // Far beyond what the hero can walk in these scripts, so a move of more than 40 from
            // the mark can only come from the place step.
            w.createObject("goal").transform().setPosition({0, 0, 50});
            w.createObject("level").addComponent<Level>();
        });
        world.scenes().addScene("Menu", [](World& w) { w.createObject("menu"); });
        world.scenes().buildNow(0);
    }

    // Parses the script, runs it on the fixture's world and returns the result with the whole
    // report text. The runner owns no clock: it calls the lambda whenever it wants a frame to
    // pass, and each call advances the world by exactly one. A parse error is reported by EXPECT,
    // which does not end the function, so the run is still attempted.
    std::pair<app::ScenarioResult, std::string> play(const std::string& script) {
        auto parsed = app::parseScenario(script);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        app::ScenarioRunner runner(world, kFrame, [this] { world.frame(kFrame); });
        std::ostringstream out;
        auto result = runner.run(parsed, out);
        return {result, out.str()};
    }

    // googletest builds a new fixture for each test, so every test starts with its own world, log
    // and clock. Two play calls within one test share them.
    World world;
};

}  // namespace

TEST_F(ScenarioRunnerTest, APlayThroughPasses) {
    auto [result, out] = play(R"(
wait 0.1
expect log "level armed"
expect text coinText "300"
mark hero
axis Vertical 1
wait 1
expect moved hero > 2.5
expect moved hero < 3.5
axis Vertical 0
expect fill staminaBar < 0.9
tap Kick
wait 0.05
expect log "kick"
pref Coins 40
expect pref Coins == 40
expect pref Gems == 0
press gameCanvas/pauseBtn
expect inactive gameCanvas
expect log "paused"
place hero at goal
expect moved hero > 40
scene Menu
expect scene Menu
)");
    EXPECT_TRUE(result.ok()) << out;
    // Every step counts as passed, actions and waits as well as expects, so a line added to the
    // script changes this number.
    EXPECT_EQ(result.passed, 23);
    EXPECT_TRUE(out.ends_with("23 passed, 0 failed\n")) << out;
}

// Time scale 0 makes deltaTime zero, so the bar must stay at exactly 1, while the wait is measured
// on unscaled time and still ends after 2 s.
TEST_F(ScenarioRunnerTest, WaitsPassWhileTheGameIsPaused) {
    world.setTimeScale(0);
    const double before = world.time().unscaledTime;
    auto [result, out] = play("wait 2\nexpect fill staminaBar == 1\n");
    EXPECT_TRUE(result.ok()) << out;
    EXPECT_NEAR(world.time().unscaledTime - before, 2.0, 1e-9);
}

struct FailingStep {
    const char* script;
    // Looked for anywhere in the report, so it may be just a part of the message or span the
    // step's line and the line below it.
    const char* saw;
};

// Joins the fixture with WithParamInterface instead of TestWithParam, because the latter would
// bring in a second ::testing::Test base.
class ScenarioFailures : public ScenarioRunnerTest,
                         public ::testing::WithParamInterface<FailingStep> {};

TEST_P(ScenarioFailures, StopWithTheLineAndWhatWasSeen) {
    auto [result, out] = play(GetParam().script);
    EXPECT_EQ(result.failed, 1);
    EXPECT_NE(out.find(GetParam().saw), std::string::npos) << out;
    // The summary has to be the last thing written, even when a step fails and the run ends early.
    EXPECT_TRUE(out.ends_with("1 failed\n")) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioFailures,
    ::testing::Values(
        FailingStep{"press nothingHere\n",
                    "line 1: press nothingHere\n  saw: no object nothingHere"},
        FailingStep{"press gameCanvas/lockedBtn\n", "saw: lockedBtn is not interactable"},
        FailingStep{"press coinText\n", "saw: coinText has no button"},
        FailingStep{"wait 0.1\nexpect text coinText \"301\"\n",
                    "line 2: expect text coinText \"301\"\n  saw: text of coinText = \"300\""},
        FailingStep{"until log \"never\" within 0.5\n", "saw: not within 0.5 s: last log line"},
        FailingStep{"expect moved hero > 1\n", "saw: hero was never marked"},
        FailingStep{"scene Nowhere\n", "saw: no scene Nowhere in the build"},
        FailingStep{"wait 0.1\npress gameCanvas/pauseBtn\npress gameCanvas/pauseBtn\n",
                    "line 3: press gameCanvas/pauseBtn\n  saw: gameCanvas/pauseBtn is inactive"}));

TEST_F(ScenarioRunnerTest, RepeatRunsTheRestOfTheLineEachRound) {
    // The wait inside the round gives the level frames in which to see each tap as a press of its
    // own.
    auto [result, out] = play("wait 0.1\nrepeat 3 tap Kick; wait 0.1\nexpect log \"kick\"\n");
    EXPECT_TRUE(result.ok()) << out;
    EXPECT_EQ(world.log().count("kick"), 3u);
    // A repeat is one step in the totals however many rounds it runs: wait, repeat and expect make
    // 3.
    EXPECT_TRUE(out.ends_with("3 passed, 0 failed\n")) << out;
}

TEST_F(ScenarioRunnerTest, AFailedRoundNamesTheRoundAndItsStep) {
    // Each round lasts 0.1 s and drains 0.01, so the bar reads about 0.99, 0.98 and 0.97. The
    // third value is the first one not above 0.975, which is why the report must name round 3 of
    // 4.
    auto [result, out] = play("repeat 4 wait 0.1; expect fill staminaBar > 0.975\n");
    EXPECT_EQ(result.failed, 1);
    EXPECT_NE(out.find("line 1: repeat 4 wait 0.1; expect fill staminaBar > 0.975\n  saw: round 3 "
                       "of 4, expect fill staminaBar > 0.975: fill of staminaBar ="),
              std::string::npos)
        << out;
}

TEST_F(ScenarioRunnerTest, UntilLogWaitsForALineWrittenAfterItBegan) {
    auto [first, out1] = play("tap Kick\nwait 0.1\nuntil log \"kick\" within 0.5\n");
    EXPECT_EQ(first.failed, 1) << "the kick was logged before the wait began";
    EXPECT_NE(out1.find("saw: not within 0.5 s: no log line since the step began"),
              std::string::npos)
        << out1;
    // The line written during the wait counts, and expect still looks back to the start.
    auto [second, out2] =
        play("tap Kick\nwait 0.1\nexpect log \"kick\"\ntap Kick\nuntil log \"kick\" within 0.5\n");
    // Here no wait follows the second tap, so the level reads that press during the frames the
    // until step runs, and its log line falls inside the wait.
    EXPECT_TRUE(second.ok()) << out2;
}

// A character that can be beaten: what alive and dead ask. One may be taken away at a time.
class Fighter : public Component, public game::world::Defeatable {
  public:
    bool down = false;
    // World time at which the object destroys itself; a negative value means it stays.
    double goneAt = -1;
    bool defeated() const override { return down; }
    void onFrame() override {
        if (goneAt >= 0 && world().time().time >= goneAt) world().destroy(gameObject());
    }
};

TEST_F(ScenarioRunnerTest, AliveDeadAndCountReadTheCharacters) {
    // Returns a reference to the component so that the caller can still set goneAt after the
    // object is made.
    auto fighter = [&](const char* name, bool down) -> Fighter& {
        GameObject& o = world.createObject(name);
        o.setTag("Enemy");
        auto& f = o.addComponent<Fighter>();
        f.down = down;
        return f;
    };
    fighter("standing", false);
    fighter("beaten", true);
    fighter("doomed", false).goneAt = 0.3;
    // Carries the tag but is switched off, so count must pass it over: four objects are tagged
    // Enemy and 3 are counted. A beaten fighter that is still active does count.
    world.createObject("hidden").setTag("Enemy");
    world.find("hidden")->setActive(false);

    // An object with no Defeatable, such as gameCanvas, is alive by being there. The doomed
    // fighter is seen alive first and then destroyed, and from then on it reads as dead, which
    // also lowers the count from 3 to 2. A name that never existed is an error instead, as the
    // next test shows.
    auto [result, out] = play(R"(expect count Enemy == 3
expect alive standing
expect dead beaten
expect alive gameCanvas
expect alive doomed
until dead doomed within 1
expect dead doomed
expect count Enemy == 2
)");
    EXPECT_TRUE(result.ok()) << out;
}

TEST_F(ScenarioRunnerTest, AliveAndDeadFailOnWhatTheySee) {
    struct Case {
        const char* script;
        const char* saw;
    };
    world.createObject("beaten").addComponent<Fighter>().down = true;
    for (const Case& c :
         {Case{"expect alive beaten\n", "saw: beaten is defeated"},
          Case{"expect dead hero\n", "saw: hero is alive"},
          Case{"expect dead nobody\n", "saw: no object nobody"},
          Case{"expect alive nobody\n", "saw: no object nobody"},
          Case{"expect count Player > 1\n", "saw: 1 active object tagged Player"}}) {
        auto [result, out] = play(c.script);
        EXPECT_EQ(result.failed, 1) << c.script;
        EXPECT_NE(out.find(c.saw), std::string::npos) << out;
    }
}

TEST_F(ScenarioRunnerTest, AStopRequestEndsEveryKindOfWait) {
    for (const char* script :
         {"wait 86400\n", "until log \"never\" within 86400\n", "repeat 10000 wait 86400\n"}) {
        // Starts again for each script, while the world is carried over from one to the next.
        int frames = 0;
        auto parsed = app::parseScenario(script);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        app::ScenarioRunner runner(world, kFrame, [&] {
            world.frame(kFrame);
            ++frames;
        });
        // Turns true at the fifth frame and stays true, so a repeat cannot go on with its next
        // round after the wait inside it was stopped.
        runner.setStopCheck([&] { return frames >= 5; });
        std::ostringstream out;
        EXPECT_FALSE(runner.run(parsed, out).ok()) << script;
        // An exact count: the runner has to ask after every frame, since a check made less often
        // would let more frames through.
        EXPECT_EQ(frames, 5) << script;
        EXPECT_NE(out.str().find("saw: stopped by an interrupt"), std::string::npos) << out.str();
        // The interrupted step is counted as failed, so a run that was cut short cannot be taken
        // for a pass.
        EXPECT_TRUE(out.str().ends_with("0 passed, 1 failed\n")) << out.str();
    }
}

// No stop check is set here, so the runner has to notice the signal by itself. The child exits
// with 7 only if the run failed after exactly 3 frames, and with 0 otherwise, which the matcher
// rejects. The report goes to stderr because that is the stream EXPECT_EXIT matches its text
// against.
TEST_F(ScenarioRunnerTest, SigtermStopsARunningWaitAndTheRunFails) {
    // In a child process: the signal flag is process-wide.
    EXPECT_EXIT(
        {
            app::installInterruptHandlers();
            int frames = 0;
            app::ScenarioRunner runner(world, kFrame, [&] {
                world.frame(kFrame);
                // Raised from inside a frame, so the handler has run before the frame callback
                // returns and no fourth frame may follow.
                if (++frames == 3) std::raise(SIGTERM);
            });
            std::ostringstream out;
            const bool ok = runner.run(app::parseScenario("wait 86400\n"), out).ok();
            std::cerr << out.str();
            std::exit(ok || frames != 3 ? 0 : 7);
        },
        ::testing::ExitedWithCode(7), "line 1: wait 86400\n  saw: stopped by an interrupt");
}

// Traffic the watch follows: a holder whose children drive, stand, tip over, leave the road
// or are taken away, on a road with a pavement beside it, and a traffic manager's books.
class Traffic : public Component {
  public:
    Vec3 velocity{0};
    double goneAt = -1;
    bool tipAt5 = false;
    void onFrame() override {
        const float dt = world().time().deltaTime;
        transform().translate(velocity * dt, Space::World);
        // Sets an absolute angle, so repeating it on every later frame leaves the car lying at 90
        // degrees instead of rolling it further.
        if (tipAt5 && world().time().time >= 5) transform().setEulerAngles({0, 0, 90});
        if (goneAt >= 0 && world().time().time >= goneAt) world().destroy(gameObject());
    }
};

TEST_F(ScenarioRunnerTest, WatchedTrafficIsMeasuredEveryFrame) {
    world.ensureSystem<physics::PhysicsWorld>();
    // Each slab is 10 wide with its top at height 0: the road covers x from -5 to 5 and the
    // pavement 5 to 15. The strayer starts at x = 3 and moves 2 a second, so it crosses the edge
    // after 1 s.
    auto slab = [&](int layer, float x) {
        GameObject& o = world.createObject("slab");
        o.setLayer(layer);
        o.transform().setPosition({x, -0.5f, 0});
        // The length reaches 200 each way along z. At the 6 s checks the fastest car is near z =
        // 120, still over the road, so the strayer alone is off it. Faster cars or a later check
        // would change that count.
        o.addComponent<physics::BoxCollider>().setSize({10, 1, 400});
    };
    slab(game::layers::Road, 0);
    slab(game::layers::Pavement, 10);
    GameObject& manager = world.createObject("traffic");
    auto& tm = manager.addComponent<kits::vehicle::TrafficManager>();
    tm.vehicleLimit = 5;
    GameObject& holder = world.createObject("cars");
    auto car = [&](const char* name, Vec3 at, Vec3 velocity) -> Traffic& {
        GameObject& o = world.createObject(name, &holder.transform());
        o.transform().setPosition(at);
        auto& t = o.addComponent<Traffic>();
        t.velocity = velocity;
        return t;
    };
    car("driver", {0, 1, 0}, {0, 0, 10});
    car("waiter", {2, 1, 0}, {0, 0, 0});
    car("tipper", {-2, 1, 0}, {0, 0, 20}).tipAt5 = true;
    car("strayer", {3, 1, 50}, {2, 0, 0});  // onto the pavement after a second or so
    car("leaver", {-3, 1, 80}, {0, 0, 10}).goneAt = 3;
    // Set by hand as the manager's own count. It stays at 5 after the leaver is destroyed, while
    // the children of the holder drop to 4, so the script can tell the two sources apart.
    tm.liveVehicles = 5;
    auto [result, out] = play(R"(
watch cars
wait 4
expect live vehicles == 5
expect peak vehicles == 5
expect children cars == 4
expect watched cars removed == 1
expect watched cars longest-still >= 3.9
wait 2
expect watched cars tipped == 1
expect watched cars off-road == 1
expect watched cars least-moved == 0
wait 25
expect watched cars least-moved < 0.01
)");
    EXPECT_TRUE(result.ok()) << out;
    // A static member is shared by the whole process and would outlast this test's world, so it is
    // cleared by hand.
    kits::vehicle::TrafficManager::instance.reset();
    // A measure of 0 would satisfy this condition, so a holder that was never watched has to fail
    // instead of reading as 0.
    auto [unwatched, out2] = play("expect watched elsewhere removed == 0\n");
    EXPECT_NE(out2.find("saw: elsewhere is not watched (a watch step comes first)"),
              std::string::npos)
        << out2;
}
