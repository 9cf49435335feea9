// The career controller's rules over game time: unlocking, coins, next, stamina, the mission
// vehicle, the outcome panels and the time scale.
#include <gtest/gtest.h>

#include <set>

#include "career_fixture.h"
#include "game/world/completed.h"
#include "game/world/extinguishable_particle_system.h"
#include "kits/behaviour/behaviour_manager.h"
#include "kits/vehicle/seat.h"

using namespace careertest;
using kits::behaviour::BehaviourManager;

namespace {
// Puts static members back after each test. The CareerFixture is a local of the test body, so its
// world is already gone when TearDown runs.
class CareerFlow : public ::testing::Test {
  protected:
    void TearDown() override {
        // Class-wide values live for the process; tests start from a fresh app.
        kits::vehicle::CarSeat::inCar = false;
        CareerGamePlayManager::checkSprint = false;
        game::state::Global_Script::CurrStatement = 0;
        CareerGamePlayManager::totalEnemy = 0;
    }
};
}  // namespace

// The level played, the stored UnlockLevel, and the UnlockLevel expected after a success.
struct UnlockCase {
    int career, unlock, unlockAfter;
};

// Takes the parameter through WithParamInterface because CareerFlow already derives from Test;
// TestWithParam would bring in a second Test base.
class SuccessUnlocks : public CareerFlow, public ::testing::WithParamInterface<UnlockCase> {};

// Even with a delay of 0 the test runs a few frames before it looks, so it doesn't demand that the
// outcome appear inside the call.
TEST_P(SuccessUnlocks, OnlyTheFrontierLevelAndNeverAboveSeven) {
    const auto& tc = GetParam();
    CareerFixture f(tc.career, tc.unlock);
    f.controller().successAfter(0);
    f.run(0.1);
    EXPECT_EQ(f.world.prefs().getInt("UnlockLevel"), tc.unlockAfter);
    EXPECT_TRUE(f.object("successPanel").activeInHierarchy());
    EXPECT_FALSE(f.object("pauseBtn").activeSelf());
    EXPECT_FALSE(f.object("gameCanvas").activeSelf());
    EXPECT_EQ(f.world.time().timeScale, 1.0f) << "success keeps the game running";
}

// {3, 3, 4} wins the newest level and opens the next, {7, 7, 7} is already at the top, and {2, 5,
// 5} replays an old level, which must neither raise nor lower the stored value.
INSTANTIATE_TEST_SUITE_P(Levels, SuccessUnlocks,
                         ::testing::Values(UnlockCase{0, 0, 1}, UnlockCase{3, 3, 4},
                                           UnlockCase{6, 6, 7}, UnlockCase{7, 7, 7},
                                           UnlockCase{2, 5, 5}));

// Seeds 0 to 59 are fixed, so the draws repeat from run to run and the check for all eight amounts
// can't fail by chance.
TEST_F(CareerFlow, CoinsPerSuccessAreAHundredTimesOneToEight) {
    std::set<int> seen;
    for (int run = 0; run < 60; ++run) {
        CareerFixture f(1, 1);
        // Reseeding comes after the fixture is built, so random numbers drawn during start-up
        // don't shift the prize.
        f.world.random().reseed(static_cast<std::uint64_t>(run));
        // A starting balance of 50 separates the prize from the total: a prize of 300 must store
        // and show 350, so a success that overwrote the balance would fail.
        f.world.prefs().setInt("Coins", 50);
        f.controller().successFuntion();
        const int gained = f.world.prefs().getInt("Coins") - 50;
        EXPECT_EQ(gained % 100, 0);
        EXPECT_GE(gained, 100);
        EXPECT_LE(gained, 800);
        EXPECT_EQ(f.text("coinText"), std::to_string(gained + 50));
        seen.insert(gained);
    }
    EXPECT_EQ(seen.size(), 8u) << "every multiple from 100 to 800 occurs";
}

// Ten seconds of frames at time scale 0 must use up none of the delay. Once time runs again, 2.9 s
// is still short of the 3 s and 3.1 s is past it.
TEST_F(CareerFlow, SuccessWaitsItsDelayInGameTime) {
    CareerFixture f(1, 1);
    f.controller().successAfter(3);
    f.world.setTimeScale(0);
    f.run(10);
    EXPECT_FALSE(f.object("successPanel").activeSelf());
    f.world.setTimeScale(1);
    f.run(2.9);
    EXPECT_FALSE(f.object("successPanel").activeSelf());
    f.run(0.2);
    EXPECT_TRUE(f.object("successPanel").activeSelf());
}

// Level 0 becomes 1, 6 becomes 7, and 7 stays 7.
TEST_F(CareerFlow, NextRaisesTheCareerLevelUpToSevenAndLoadsTheLevelSelection) {
    for (int level : {0, 6, 7}) {
        CareerFixture f(level, 7);
        f.controller().sceneNextButton();
        EXPECT_EQ(f.world.prefs().getInt("CareerLevel"), std::min(level + 1, 7));
        EXPECT_TRUE(f.object("loadingPanel").activeSelf());
        // One frame, then the bar fills a hundredth a frame: the scene arrives on frame 101.
        f.run(100 * kFrame);
        // Frame 100 is the last one before the change. The three further frames leave a little
        // slack past frame 101, so this pins the earliest arrival more tightly than the latest.
        EXPECT_EQ(f.world.scenes().currentName(), "CareerMode");
        f.run(3 * kFrame);
        EXPECT_EQ(f.world.scenes().currentName(), "LevelSelection");
    }
}

// restartButton sets the time scale back at once, but the reload completes in the next frame, so
// the load count is read before that frame runs.
TEST_F(CareerFlow, FailureAndPauseStopTimeAndResumeRestartsIt) {
    CareerFixture f(1, 1);
    f.controller().failFunction();
    EXPECT_EQ(f.world.time().timeScale, 0.0f);
    EXPECT_TRUE(f.object("failPanel").activeSelf());
    f.controller().restartButton();
    EXPECT_EQ(f.world.time().timeScale, 1.0f);
    const int loads = f.world.scenes().loadsCompleted();
    f.run(kFrame);
    EXPECT_EQ(f.world.scenes().loadsCompleted(), loads + 1) << "restart reloads the scene";
    // The panel is hidden because the reload built a new one, so f.controller() below is also a
    // new controller.
    EXPECT_FALSE(f.object("failPanel").activeSelf());

    f.controller().pauseButton();
    EXPECT_EQ(f.world.time().timeScale, 0.0f);
    EXPECT_TRUE(f.object("pausePanel").activeSelf());
    EXPECT_FALSE(f.object("gameCanvas").activeSelf());
    f.controller().resumeButton();
    EXPECT_EQ(f.world.time().timeScale, 1.0f);
    EXPECT_FALSE(f.object("pausePanel").activeSelf());
    EXPECT_TRUE(f.object("gameCanvas").activeSelf());
}

// Full to empty in 3.33 s is 0.3 a second. After 3.2 s about 0.04 is left, and by 3.4 s the bar
// has run out and the sprint has ended by itself.
TEST_F(CareerFlow, StaminaDrainsInThreeAndAThirdSecondsAndRefillsInTen) {
    CareerFixture f(1, 1);
    f.controller().CheckSprintYes();
    EXPECT_TRUE(BehaviourManager::sprint);
    f.run(3.2);
    EXPECT_GT(f.fill("staminaBar"), 0.0f);
    EXPECT_TRUE(CareerGamePlayManager::checkSprint);
    f.run(0.2);
    EXPECT_FALSE(CareerGamePlayManager::checkSprint) << "an empty bar ends the sprint";
    EXPECT_FALSE(BehaviourManager::sprint);
    EXPECT_FALSE(BehaviourManager::canSprint);
    // Refilling at 0.1 a second: sprint is allowed again at 0.2, after 2 s.
    f.run(1.9);
    // The bar was empty at about 3.33 s. At 5.3 s it holds just under 0.2, so sprinting is still
    // barred; at 5.5 s it holds about 0.22. Moving either run by a tenth or so could cross the
    // limit.
    EXPECT_FALSE(BehaviourManager::canSprint);
    f.run(0.2);
    EXPECT_TRUE(BehaviourManager::canSprint);
    f.run(8);
    // Another 8 s would carry the bar to about 1.02, so this also shows that it stops at 1.
    EXPECT_FLOAT_EQ(f.fill("staminaBar"), 1.0f);
}

// The first half sits in a car without the completed component and nothing may start. The second
// adds that component to the vehicle, which is what makes it count as the mission's own.
TEST_F(CareerFlow, TheMissionVehicleIsEnteredOnceAndOnlyWithItsMarker) {
    CareerFixture f(2, 2);
    f.controller().leveling();
    GameObject& traffic = f.world.createObject("trafficCar");
    f.controller().currentVehicle = traffic;
    kits::vehicle::CarSeat::inCar = true;
    f.run(0.2);
    EXPECT_FALSE(f.world.log().contains("enter in mission"));
    EXPECT_TRUE(f.object("getOutButton").activeSelf());

    GameObject& mission = f.object("missionVehicle");
    mission.addComponent<game::world::completed>();
    f.controller().currentVehicle = mission;
    f.run(0.2);
    // The vehicle stays occupied for 12 frames, so a count of 1 shows that entering turns the
    // check off, as checkCar confirms below.
    EXPECT_EQ(f.world.log().count("enter in mission"), 1u);
    EXPECT_FALSE(f.object("getOutButton").activeSelf());
    EXPECT_TRUE(f.object("mission1").activeSelf());
    EXPECT_FALSE(CareerGamePlayManager::checkCar);
}

// The two seat flags for one case and whether FireObject should be showing.
struct SeatCase {
    const char* name;
    bool inCar, onBike;
    bool fireBarShown;  // an ordinary vehicle holds up the fire bar only from a car
};

// Adds two more statics to clear. The override replaces the base version, so it has to call
// CareerFlow::TearDown itself.
class MissionVehicleCheck : public CareerFlow, public ::testing::WithParamInterface<SeatCase> {
  protected:
    void TearDown() override {
        kits::vehicle::BikeSeat::onBike = false;
        game::world::ExtinguishableParticleSystem::RemainingFire = 0;
        CareerFlow::TearDown();
    }
};

// On a bike the result must equal the one on foot, which shows that onBike is not consulted. The
// vehicle has no completed component, so checkCar stays set in all three cases.
TEST_P(MissionVehicleCheck, ReadsTheInCarFlagOnly) {
    const SeatCase& tc = GetParam();
    CareerFixture f(2, 2);
    f.controller().leveling();
    GameObject& bike = f.world.createObject("trafficBike");
    f.controller().currentVehicle = bike;
    kits::vehicle::CarSeat::inCar = tc.inCar;
    kits::vehicle::BikeSeat::onBike = tc.onBike;
    game::world::ExtinguishableParticleSystem::RemainingFire = 40;
    f.run(0.2);
    EXPECT_EQ(f.object("FireObject").activeSelf(), tc.fireBarShown);
    EXPECT_FALSE(f.world.log().contains("enter in mission"));
    EXPECT_TRUE(CareerGamePlayManager::checkCar);
}

INSTANTIATE_TEST_SUITE_P(Seats, MissionVehicleCheck,
                         ::testing::Values(SeatCase{"OnFoot", false, false, true},
                                           SeatCase{"OnABike", false, true, true},
                                           SeatCase{"InACar", true, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Counts one robber before restarting, so a count carried across the reload would show as 1/3
// instead of 0/3.
TEST_F(CareerFlow, TheRobbersCounterRestartsAtZero) {
    CareerFixture f(0, 0);
    // The shared fixture has no such object, so the test adds it before leveling needs it.
    f.controller().healthBarObject = panel(f.world, "healthBarObject", false);
    f.controller().leveling();
    EXPECT_EQ(f.text("enemyCounter"), "0/3");
    EXPECT_TRUE(f.object("healthBarObject").activeSelf()) << "the robbers hit back";
    f.controller().countEnemies();
    EXPECT_EQ(f.text("enemyCounter"), "1/3");
    f.controller().restartButton();
    f.run(kFrame);
    f.controller().leveling();
    EXPECT_EQ(f.text("enemyCounter"), "0/3");
}

// The old value is set before the fixture is built because building the scene is what must clear
// it. If 6 survived, the statement panel could open in place of the phone call.
TEST_F(CareerFlow, ALevelStartForgetsTheHeadStatementOfTheLevelBefore) {
    game::state::Global_Script::CurrStatement = 6;  // the stolen item, picked up in level 5
    CareerFixture f(0, 5);
    EXPECT_EQ(game::state::Global_Script::CurrStatement, 0);
    f.run(6);
    Statement::instance->startMissionBottom();
    EXPECT_TRUE(f.object("phoneCallPanel").activeSelf());
    EXPECT_FALSE(f.object("statementPanel").activeSelf());
}
