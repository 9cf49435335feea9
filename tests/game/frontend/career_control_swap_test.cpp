// In the career scene only one set of controls is on screen: the driving set while the hero
// drives, the walking set on foot, whichever flow (a statement, a cut scene, a permission)
// hands the controls back.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/statement.h"
#include "game/frontend/game_ui.h"
#include "game/state/global_script.h"
#include "kits/vehicle/seat.h"
#include "scenes/career/career_scene.h"

namespace {

using namespace engine;
using game::flow::CareerGamePlayManager;
using game::flow::Statement;

// Runs each way of handing the controls back against the real career scene and checks which of the
// two HUD sets is left on. A table pairs a name for the failure trace with an action on the
// manager, and both tests walk the whole table in one world. The seat kit's static flag says
// whether the hero drives, so it must be set before an action runs and cleared again after the
// test.
struct HandBack {
    const char* name;
    std::function<void(CareerGamePlayManager&)> run;
};

// A new flow that returns the controls needs only a row here to be covered both in the car and on
// foot. The statement rows act through the static instance and do nothing when there is none.
const HandBack kHandBacks[] = {
    {"controls cleared and given back",
     [](CareerGamePlayManager& m) {
         m.ClearUI(true);
         m.ClearUI(false);
     }},
    {"statement start",
     [](CareerGamePlayManager&) {
         if (Statement* s = Statement::instance.get()) s->startMissionBottom();
     }},
    {"statement ok",
     [](CareerGamePlayManager&) {
         if (Statement* s = Statement::instance.get()) s->startMissionHead();
     }},
};

class CareerControlSwap : public testing::Test {
  protected:
    // The preferences are stored before the scene is built. A failed ASSERT here keeps the test
    // body from running, so the tests can use these pointers unchecked.
    void SetUp() override {
        world.prefs().setInt("CareerMode", 1);
        world.prefs().setInt("CareerLevel", 1);
        world.prefs().setInt("UnlockLevel", 2);
        world.scenes().addScene("CareerMode", [](World& w) { scenes::buildCareerScene(w); });
        world.scenes().buildNow(0);
        run(0.5);
        ASSERT_TRUE(CareerGamePlayManager::instance);
        manager = current();
        hud = manager->gameCanvas->getComponent<game::frontend::GameUI>();
        ASSERT_NE(hud, nullptr);
        walkingHud = manager->completeUI.get();
        drivingHud = world.findIncludingInactive("gameCanvas/vehicleControl");
        ASSERT_TRUE(walkingHud && drivingHud);
    }
    // The flag, the instance and CurrStatement are static and would carry over into the next test;
    // this also runs after a failed one.
    void TearDown() override {
        kits::vehicle::CarSeat::inCar = false;
        CareerGamePlayManager::instance.reset();
        game::state::Global_Script::CurrStatement = 0;
        world.setTimeScale(1);
    }
    static CareerGamePlayManager* current() { return CareerGamePlayManager::instance.get(); }
    void run(double seconds) {
        // Seconds become whole frames, with any fraction dropped: 3.1 s is 186 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            world.frame(1.0 / 60);
    }
    // The seat kit's flag and the HUD switch, as getting in and out of a car sets them.
    void getIn() {
        kits::vehicle::CarSeat::inCar = true;
        hud->waitUIEnable();
        // The switch of the HUD is not immediate, so the tests wait it out before they look: 3.1 s
        // here and 2.1 s on getting out.
        run(3.1);
    }
    void getOut() {
        kits::vehicle::CarSeat::inCar = false;
        hud->waitUIDisable();
        run(2.1);
    }
    bool onlyDriving() const { return drivingHud->activeSelf() && !walkingHud->activeSelf(); }
    bool onlyWalking() const { return !drivingHud->activeSelf() && walkingHud->activeSelf(); }

    World world;
    CareerGamePlayManager* manager = nullptr;
    game::frontend::GameUI* hud = nullptr;
    GameObject* walkingHud = nullptr;
    GameObject* drivingHud = nullptr;
};

TEST_F(CareerControlSwap, EveryHandBackKeepsTheDrivingControlsAloneWhileHeDrives) {
    for (const HandBack& h : kHandBacks) {
        SCOPED_TRACE(h.name);
        getIn();
        ASSERT_TRUE(onlyDriving());
        h.run(*manager);
        run(0.2);
        EXPECT_TRUE(onlyDriving());
        // Getting out ends each round on foot, so the next row starts from the same state.
        getOut();
        EXPECT_TRUE(onlyWalking());
    }
}

TEST_F(CareerControlSwap, OnFootAHandBackShowsTheWalkingControls) {
    for (const HandBack& h : kHandBacks) {
        SCOPED_TRACE(h.name);
        // The walking set is cleared first; otherwise it would still be on from before and the
        // check would pass without the action doing anything.
        manager->ClearUI(true);
        ASSERT_FALSE(walkingHud->activeSelf());
        h.run(*manager);
        run(0.2);
        EXPECT_TRUE(onlyWalking());
    }
}

}  // namespace
