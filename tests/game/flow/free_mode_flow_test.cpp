// The free-mode controller in its scene: start points that disappear once done, the
// cut-scene missions it opens, the reopening, and the outcome and pause flows.
#include <gtest/gtest.h>

#include "free_mode_fixture.h"
#include "game/player/fly_behaviour.h"

using namespace freetest;

// Missions 1 and 5 are hidden because they are stored as done, mission 3 because its content
// reference is empty.
TEST(FreeModeFlow, CompletedStartPointsAndMissionsWithoutContentStayHidden) {
    FreeFixture f({{"CurrentLevel1", 1}, {"CurrentLevel5", 1}}, 3);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(f.shown("start" + std::to_string(i)), i != 1 && i != 5 && i != 3) << i;
    EXPECT_TRUE(f.world.log().count("Free-mode mission 3 has no content; its start point is "
                                    "hidden") > 0);
    EXPECT_TRUE(f.shown("completeUI")) << "no cut-scene mission is pending";
}

TEST(FreeModeFlow, FirstSuccessAndNextHideItsStartPointAndOpenTheAccident) {
    // With nothing stored, finishing mission 2 is the first completion. It raises levelsCheck from
    // 0 to 1 and CutScene0 from 0 to 1, which opens mission 6, the accident.
    FreeFixture f;
    f.succeed(2);
    EXPECT_TRUE(Game_Controller::completedCheck);
    EXPECT_TRUE(f.shown("successPanel"));
    EXPECT_FALSE(f.shown("smartBanner"));
    EXPECT_FALSE(f.shown("gameCanvas"));
    EXPECT_EQ(f.world.time().timeScale, 1.0f);
    EXPECT_EQ(f.stored("CurrentLevel2"), 0) << "nothing is marked before Next";

    // Next does the bookkeeping: it writes the keys, hides the finished mission with its start
    // point, and arms the following one.
    f.controller().sceneNextButton();
    EXPECT_FALSE(Game_Controller::completedCheck);
    EXPECT_EQ(f.stored("CurrentLevel2"), 1);
    EXPECT_EQ(f.stored("levelsCheck"), 1);
    EXPECT_EQ(f.controller().levelsCheckValue(), 1);
    EXPECT_EQ(f.stored("CutScene0"), 1);
    EXPECT_FALSE(f.shown("start2"));
    EXPECT_TRUE(f.shown("start0"));
    EXPECT_FALSE(f.shown("level2"));
    EXPECT_FALSE(f.shown("successPanel"));
    EXPECT_TRUE(f.shown("smartBanner"));
    EXPECT_TRUE(f.shown("gameCanvas"));
    EXPECT_TRUE(f.shown("statement4"));
    EXPECT_EQ(Global_Script::CurrLevelPlay, 6);
    // Either statement is accepted here, so the test does not tie the accident to one of them.
    EXPECT_TRUE(Global_Script::CurrStatement == 3 || Global_Script::CurrStatement == 4);
    EXPECT_TRUE(f.shown("statementPanel")) << "the head statement names the accident";
}

TEST(FreeModeFlow, PendingCutSceneMissionsRestartWithTheScene) {
    {
        // Each block has its own fixture, so the static values are reset between the two starts.
        FreeFixture f({{"CutScene0", 1}, {"levelsCheck", 1}, {"CurrentLevel2", 1}});
        EXPECT_EQ(Global_Script::CurrLevelPlay, 6);
        EXPECT_TRUE(f.shown("level6")) << "the accident mission is armed at once";
        EXPECT_FALSE(f.shown("completeUI"));
    }
    {
        // A CutScene value of 1 means pending and 2 means done, so here mission 7 is next. Unlike
        // mission 6, its content stays closed until attendCall().
        FreeFixture f({{"CutScene0", 2}, {"CutScene1", 1}, {"levelsCheck", 3}});
        EXPECT_EQ(Global_Script::CurrLevelPlay, 7);
        EXPECT_TRUE(f.shown("phoneCallPanel")) << "the phone call waits to be answered";
        EXPECT_FALSE(f.shown("level7"));
        f.controller().attendCall();
        EXPECT_TRUE(f.shown("level7"));
        EXPECT_TRUE(f.shown("enemyTargetBar"));
        EXPECT_EQ(f.object("enemyCounter").getComponent<ui::Text>()->text(), "0/3");
    }
}

TEST(FreeModeFlow, RobbersDefeatedShowTheReturnWithItsHeadStatement) {
    FreeFixture f;
    Global_Script::CurrLevelPlay = 7;
    f.controller().leveling();
    // Mission 7 has three enemies. The third count fills the counter to 3/3, shows mission3 and
    // moves the statement to 7, before any success is asked for.
    for (int i = 0; i < 3; ++i)
        f.controller().countEnemies();
    EXPECT_EQ(f.object("enemyCounter").getComponent<ui::Text>()->text(), "3/3");
    EXPECT_TRUE(f.shown("mission3"));
    EXPECT_EQ(Global_Script::CurrStatement, 7);
    f.controller().successAfter(3);
    // 186 frames, a little more than the 180 that make up the three seconds of delay.
    f.run(3.1);
    EXPECT_TRUE(f.shown("successPanel"));
    EXPECT_FALSE(f.shown("enemyTargetBar"));
}

TEST(FreeModeFlow, NextAfterTheLastOfZeroToSixReopensAllAndReloads) {
    // Missions 0 to 5 are stored as done, so finishing 6 completes the set and triggers the
    // reopening.
    std::map<std::string, int> stored{{"levelsCheck", 21}, {"CutScene0", 2}, {"CutScene1", 2}};
    for (int i = 0; i < 6; ++i)
        stored["CurrentLevel" + std::to_string(i)] = 1;
    FreeFixture f(stored);
    // Taken after the fixture's own build, so the later comparison counts only the reload.
    const int loads = f.world.scenes().loadsCompleted();
    f.succeed(6);
    f.controller().sceneNextButton();
    // The reload is completed by the frames that follow, not necessarily inside the button call.
    f.run(0.1);
    EXPECT_EQ(f.world.scenes().loadsCompleted(), loads + 1);
    EXPECT_TRUE(f.world.log().count("reset all levels") > 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(f.stored("CurrentLevel" + std::to_string(i)), 0);
        EXPECT_TRUE(f.shown("start" + std::to_string(i))) << i;
    }
    EXPECT_EQ(f.stored("levelsCheck"), 0);
    // Reopening clears the missions but not the cut-scene keys, so the accident and the phone call
    // are not armed a second time.
    EXPECT_EQ(f.stored("CutScene0"), 2);
}

TEST(FreeModeFlow, FailureStopsTimeAndMarksNothing) {
    FreeFixture f({{"levelsCheck", 1}, {"CurrentLevel2", 1}, {"CutScene0", 2}});
    f.succeed(4);  // a success panel left up does not change what a failure keeps
    f.controller().failFunction();
    EXPECT_TRUE(Game_Controller::failCheck);
    EXPECT_EQ(f.world.time().timeScale, 0.0f);
    EXPECT_TRUE(f.shown("failPanel"));
    EXPECT_FALSE(f.shown("smartBanner"));
    // The success panel was up for mission 4, but its key is written by Next, which was not
    // pressed.
    EXPECT_EQ(f.stored("CurrentLevel4"), 0);
    EXPECT_EQ(f.stored("levelsCheck"), 1);
}

TEST(FreeModeFlow, PauseResumeAndRestart) {
    // One cut-scene mission not yet opened and one done: restart must raise the first to 1 and
    // leave the second at 2.
    FreeFixture f({{"CutScene0", 0}, {"CutScene1", 2}});
    f.controller().pauseButton();
    EXPECT_TRUE(Game_Controller::pauseCheck);
    EXPECT_EQ(f.world.time().timeScale, 0.0f);
    EXPECT_TRUE(f.shown("pausePanel"));
    EXPECT_FALSE(f.shown("gameCanvas"));
    f.controller().resumeButton();
    EXPECT_FALSE(Game_Controller::pauseCheck);
    EXPECT_EQ(f.world.time().timeScale, 1.0f);
    EXPECT_FALSE(f.shown("pausePanel"));
    EXPECT_TRUE(f.shown("gameCanvas"));

    // A value other than 0, so that the reset made by the restart can be seen.
    Global_Script::CurrLevelPlay = 3;
    const int loads = f.world.scenes().loadsCompleted();
    f.controller().restartButton();
    EXPECT_EQ(f.stored("CutScene0"), 1);
    EXPECT_EQ(f.stored("CutScene1"), 2);
    EXPECT_EQ(Global_Script::CurrLevelPlay, 0);
    EXPECT_TRUE(f.shown("loadingPanel"));
    // The loading screen runs for a while before the scene changes; 150 frames cover it, and the
    // count shows exactly one load.
    f.run(2.5);
    EXPECT_EQ(f.world.scenes().loadsCompleted(), loads + 1);
    EXPECT_EQ(f.world.scenes().currentName(), "FreeMode");
}

TEST(FreeModeFlow, HomeLoadsTheMainMenuThroughTheLoadingScreen) {
    FreeFixture f;
    // Leaving from a paused game checks that homeButton() itself sets the time scale back to 1.
    f.controller().pauseButton();
    f.controller().homeButton();
    EXPECT_EQ(f.world.time().timeScale, 1.0f);
    EXPECT_TRUE(f.shown("loadingPanel"));
    f.run(2.5);
    EXPECT_EQ(f.world.scenes().currentName(), "MainMenu");
}

TEST(FreeModeFlow, StaminaSetsTheSprintFactorOfTheHerosOwnFlight) {
    FreeFixture f;
    auto& flight = f.object("hero").addComponent<game::player::FlyBehaviour>();
    EXPECT_FLOAT_EQ(flight.sprintFactor, 2.0f);
    // Set directly in place of player input. The flag is static and shared, and the controller
    // clears it when the bar is empty.
    Game_Controller::checkSprint = true;  // the hero sprints
    // The bar starts full at 1.0. Within these 210 frames it must run empty, yet not have refilled
    // to 0.2, or the factor would already be back at 2.
    f.run(3.5);
    EXPECT_FALSE(Game_Controller::checkSprint) << "an empty bar ends the sprint";
    EXPECT_FLOAT_EQ(flight.sprintFactor, 1.0f) << "spent stamina takes the flight's boost";
    // Refilling at 0.1 a second: the boost comes back at 0.2.
    f.run(2.2);
    // 2.2 seconds at 0.1 a second refill 0.22, just past the 0.2 mark even if the bar was still at
    // zero when this stretch began.
    EXPECT_FLOAT_EQ(flight.sprintFactor, 2.0f);
}
