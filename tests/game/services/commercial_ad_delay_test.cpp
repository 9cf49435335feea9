// The commercial break: a countdown in game time that waits while free mode is paused,
// failed or completed, shows its last five seconds, stops the game at zero and resumes.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/flow/game_controller.h"
#include "game/services/commercial_ad_delay.h"

using game::flow::Game_Controller;
using game::services::commercialAd_Delay;

namespace {
class CommercialBreak : public testing::Test {
  protected:
    static constexpr double kDt = 0.5;

    CommercialBreak() {
        clearFlags();
        // The Time text sits under TimeHolder, which starts inactive like AdsPanel, so a test can
        // see the component switch each of them on.
        world.scenes().addScene("FreeMode", [this](engine::World& w) {
            auto& ui = w.createObject("GameCanvas");
            auto& holder = w.createObject("TimeHolder");
            holder.setActive(false);
            auto& text =
                w.createObject("Time", &holder.transform()).addComponent<engine::ui::Text>();
            auto& panel = w.createObject("AdsPanel");
            panel.setActive(false);
            auto& hidden = w.createObject("Joystick");
            auto& d = w.createObject("Break").addComponent<commercialAd_Delay>();
            d.showTime = text;
            d.adsPanel = panel;
            d.uiCanvas = ui;
            d.objectactive = hidden;
            // With kDt at 0.5 the 10 seconds take exactly 20 frames, and each step is exact in
            // binary, so no rounding error builds up.
            d.timer = 10;
            delay = &d;
        });
        world.scenes().buildNow(0);
    }
    ~CommercialBreak() override { clearFlags(); }
    static void clearFlags() {
        Game_Controller::pauseCheck = false;
        Game_Controller::failCheck = false;
        Game_Controller::completedCheck = false;
    }
    // TimeHolder and AdsPanel are inactive for part of a test, so the lookup has to include
    // inactive objects. The result is dereferenced unchecked: pass only names created in the scene
    // above.
    engine::GameObject& obj(const char* name) { return *world.findIncludingInactive(name); }
    std::string shown() { return obj("Time").getComponent<engine::ui::Text>()->text(); }

    engine::World world;
    commercialAd_Delay* delay = nullptr;
};
}  // namespace

// 4.5 and 3.5 both give 4, while 2.5 and 1.5 both give 2; rounding halves away from zero would
// turn 4.5 into 5 and 2.5 into 3.
TEST(RoundHalfToEven, HalvesGoToTheEvenNeighbour) {
    const struct {
        float in;
        int out;
    } cases[] = {{4.5f, 4}, {3.5f, 4}, {2.5f, 2},  {1.5f, 2},  {0.5f, 0},  {4.4f, 4},
                 {4.6f, 5}, {3.0f, 3}, {0.49f, 0}, {-0.5f, 0}, {-1.5f, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(commercialAd_Delay::roundHalfToEven(c.in), c.out) << c.in;
}

TEST_F(CommercialBreak, ShowsTheLastFiveSecondsThenStopsTheGame) {
    world.frame(kDt);
    // checkTimer holds the starting 10 while timer has already lost one step of 0.5; the same full
    // interval is back in timer after resumeGame.
    EXPECT_FLOAT_EQ(delay->checkTimer, 10);
    EXPECT_FLOAT_EQ(delay->timer, 9.5f);
    for (int i = 0; i < 9; ++i)
        world.frame(kDt);  // down to 5
    // At exactly 5 the countdown is still hidden; it first shows at 4.5.
    EXPECT_FALSE(obj("TimeHolder").activeSelf());

    // 4.5 4.0 3.5 3.0 2.5 2.0 1.5 1.0 0.5
    const char* halves[] = {"4", "4", "4", "3", "2", "2", "2", "1", "0"};
    // Rounding to even makes 4.5, 4.0 and 3.5 all show 4, so 4 and 2 stay up for three frames but
    // 3 and 1 for only one. The last step, 0.5, already shows 0 one frame before the break begins.
    for (const char* want : halves) {
        world.frame(kDt);
        EXPECT_TRUE(obj("TimeHolder").activeSelf());
        EXPECT_EQ(shown(), want) << delay->timer;
    }
    EXPECT_FALSE(world.log().contains("timerDelay Completed"));
    world.frame(kDt);  // zero
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_TRUE(world.log().contains("timerDelay Completed"));
    EXPECT_TRUE(obj("AdsPanel").activeSelf());
    EXPECT_FALSE(obj("Joystick").activeSelf());
    EXPECT_FALSE(obj("TimeHolder").activeSelf());
    EXPECT_FALSE(obj("GameCanvas").activeSelf());
    EXPECT_TRUE(delay->disableTimer);

    // The timer is disabled during the break, so further frames must not complete it a second
    // time.
    for (int i = 0; i < 5; ++i)
        world.frame(kDt);
    EXPECT_EQ(world.log().count("timerDelay Completed"), 1u);

    obj("Break").sendMessage("resumeGame");
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_FALSE(obj("AdsPanel").activeSelf());
    EXPECT_TRUE(obj("Joystick").activeSelf());
    EXPECT_TRUE(obj("GameCanvas").activeSelf());
    EXPECT_FALSE(delay->disableTimer);
    EXPECT_FLOAT_EQ(delay->timer, 10);
    EXPECT_TRUE(world.log().contains("timerDelay Resume"));
    // The next break comes a full interval later.
    for (int i = 0; i < 19; ++i)
        world.frame(kDt);
    // Nineteen steps bring 10 down to 0.5, so the count is still one; the twentieth reaches zero.
    EXPECT_EQ(world.log().count("timerDelay Completed"), 1u);
    world.frame(kDt);
    EXPECT_EQ(world.log().count("timerDelay Completed"), 2u);
}

TEST_F(CommercialBreak, StandsStillWhileFreeModeIsPausedFailedOrCompleted) {
    world.frame(kDt);
    // One flag is set at a time, which shows that each holds the countdown by itself.
    for (bool* flag : {&Game_Controller::pauseCheck, &Game_Controller::failCheck,
                       &Game_Controller::completedCheck}) {
        *flag = true;
        // 30 frames make 15 seconds, more than the 9.5 left, so a countdown that ran on would have
        // completed the break.
        for (int i = 0; i < 30; ++i)
            world.frame(kDt);
        EXPECT_FLOAT_EQ(delay->timer, 9.5f);
        *flag = false;
    }
    world.frame(kDt);
    // Only the frame after the flags are cleared counts: 9.5 becomes 9.0, with no catching up.
    EXPECT_FLOAT_EQ(delay->timer, 9.0f);
    EXPECT_FALSE(world.log().contains("timerDelay Completed"));
}
