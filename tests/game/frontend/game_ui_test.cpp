// GameUI swaps the walking and driving controls: driving controls 3 s of game time after
// getting in, walking controls 2 s after getting out, each switch on its own timer.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/frontend/game_ui.h"
#include "kits/vehicle/vehicle_kit.h"

namespace game::frontend {
namespace {

using namespace engine;

// Puts a HUD with a driving and a walking panel next to a hero and a traffic manager, then checks
// which panel is active as frames pass. addHud adds GameUI, hands it the panels and runs the frame
// in which it starts, so the manager from SetUp must already hold its camera and player. The tests
// switch panels at once with enableUIVehicles and disableUIVehicles or after a delay with
// waitUIEnable and waitUIDisable, and read the result through driving() and walking(). The last
// test leaves the requests to VehicleControl.
class GameUITest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& m = world.createObject("Traffic");
        manager = &m.addComponent<kits::vehicle::TrafficManager>();
        hero = &world.createObject("Hero");
        GameObject& cam = world.createObject("PlayerCamera");
        manager->playerCamera = Ref<render::Camera>(cam.addComponent<render::Camera>());
        manager->cameraTarget = Ref<GameObject>(hero);
        manager->player = Ref<GameObject>(hero);
        hudObject = &world.createObject("HUD");
        vehicleControl = &world.createObject("vehicleControl", &hudObject->transform());
        playerControl = &world.createObject("playerControl", &hudObject->transform());
        // Scenes build both shown; the HUD sorts them out at start.
        vehicleControl->setActive(true);
        playerControl->setActive(true);
    }
    void TearDown() override {
        // Both instances are static and outlive the fixture's world, so they are cleared even
        // though only the last test adds a VehicleControl.
        kits::vehicle::TrafficManager::instance.reset();
        kits::vehicle::VehicleControl::instance.reset();
    }

    // The panels are set before the frame because GameUI's first switch happens in it. Passing
    // false leaves panels.playerControl unset while the object itself still exists.
    GameUI& addHud(bool withPlayerControl = true) {
        GameUI& ui = hudObject->addComponent<GameUI>();
        ui.panels.vehicleControl = Ref<GameObject>(vehicleControl);
        if (withPlayerControl) ui.panels.playerControl = Ref<GameObject>(playerControl);
        world.frame(1.0 / 60);
        return ui;
    }
    void runSeconds(double s) {
        // Rounded so that 2.9 s gives 174 frames even if the product falls just below that.
        const int frames = static_cast<int>(std::lround(s * 60.0));
        for (int i = 0; i < frames; ++i)
            world.frame(1.0 / 60);
    }
    // Both flags are tested, so a HUD showing both panels or neither counts as neither driving nor
    // walking.
    bool driving() const { return vehicleControl->activeSelf() && !playerControl->activeSelf(); }
    bool walking() const { return !vehicleControl->activeSelf() && playerControl->activeSelf(); }

    World world;
    kits::vehicle::TrafficManager* manager = nullptr;
    GameObject* hero = nullptr;
    GameObject* hudObject = nullptr;
    GameObject* vehicleControl = nullptr;
    GameObject* playerControl = nullptr;
};

TEST_F(GameUITest, StartShowsTheWalkingControlsAndTakesThePlayerFromTheTrafficManager) {
    GameUI& ui = addHud();
    EXPECT_TRUE(walking());
    EXPECT_EQ(ui.player.get(), hero);
    EXPECT_EQ(ui.camera.get(), &manager->playerCamera->gameObject());
    EXPECT_FLOAT_EQ(ui.thisAngle, -150.0f);
}

TEST_F(GameUITest, DrivingControlsAppearThreeSecondsAfterGettingIn) {
    GameUI& ui = addHud();
    ui.waitUIEnable();
    // 174 frames, then 9 more: the switch must fall between 2.9 and 3.05 s.
    runSeconds(2.9);
    EXPECT_TRUE(walking());
    runSeconds(0.15);
    EXPECT_TRUE(driving());
}

TEST_F(GameUITest, WalkingControlsReturnTwoSecondsAfterGettingOut) {
    GameUI& ui = addHud();
    ui.enableUIVehicles();
    ASSERT_TRUE(driving());
    ui.waitUIDisable();
    runSeconds(1.9);
    EXPECT_TRUE(driving());
    runSeconds(0.15);
    EXPECT_TRUE(walking());
}

TEST_F(GameUITest, TheDelayRunsInGameTimeAndWaitsThroughAPause) {
    GameUI& ui = addHud();
    ui.waitUIEnable();
    runSeconds(1);
    world.setTimeScale(0);
    runSeconds(5);
    EXPECT_TRUE(walking());
    world.setTimeScale(1);
    // 1 s before the pause and 2.1 s after it give 3.1 s of game time; the 5 s between do not
    // count.
    runSeconds(2.1);
    EXPECT_TRUE(driving());
}

TEST_F(GameUITest, TheTwoSwitchesAreIndependentTimers) {
    GameUI& ui = addHud();
    ui.waitUIEnable();  // due at 3 s
    runSeconds(0.5);
    ui.waitUIDisable();  // due at 2.5 s: fires first, then the earlier request still lands
    // At 2.6 s the second request has fired and the first has not; at 3.1 s the first has too. Had
    // the later call cancelled the earlier one, the walking controls would have stayed.
    runSeconds(2.1);
    EXPECT_TRUE(walking());
    runSeconds(0.5);
    EXPECT_TRUE(driving());
}

TEST_F(GameUITest, WithoutPlayerControlsOnlyTheDrivingPanelIsSwitched) {
    GameUI& ui = addHud(false);
    EXPECT_FALSE(vehicleControl->activeSelf());
    EXPECT_TRUE(playerControl->activeSelf());
    ui.enableUIVehicles();
    EXPECT_TRUE(vehicleControl->activeSelf());
    EXPECT_TRUE(playerControl->activeSelf());
    ui.disableUIVehicles();
    EXPECT_FALSE(vehicleControl->activeSelf());
    EXPECT_TRUE(playerControl->activeSelf());
}

TEST_F(GameUITest, NoPanelsAtAllIsHarmless) {
    GameUI& ui = hudObject->addComponent<GameUI>();
    world.frame(1.0 / 60);
    ui.waitUIEnable();
    ui.waitUIDisable();
    // Longer than both delays, so both timers run out with no panel to switch.
    runSeconds(3.5);
    EXPECT_TRUE(vehicleControl->activeSelf());
    EXPECT_TRUE(playerControl->activeSelf());
}

TEST_F(GameUITest, SwitchesAreCallableByName) {
    addHud();
    EXPECT_TRUE(hudObject->sendMessage("enableUIVehicles"));
    EXPECT_TRUE(driving());
    EXPECT_TRUE(hudObject->sendMessage("disableUIVehicles"));
    EXPECT_TRUE(walking());
}

// The vehicle kit's control instance, on the same object, drives the HUD.
TEST_F(GameUITest, GettingInAndOutOfACarSwapsTheControls) {
    world.ensureSystem<physics::PhysicsWorld>();
    GameObject& road = world.createObject("Road");
    // The box is 1 thick and centred at -0.5, which puts its top at y = 0, under the car at 1.2.
    road.transform().setPosition({0, -0.5f, 0});
    road.addComponent<physics::BoxCollider>().setSize({100, 1, 100});
    GameObject& car = world.createObject("Car");
    car.transform().setPosition({0, 1.2f, 0});
    kits::vehicle::VehicleBuild build;
    build.traffic = false;
    build.despawner = false;
    kits::vehicle::buildCar(car, build);
    auto& control = hudObject->addComponent<kits::vehicle::VehicleControl>();
    addHud();
    // Gives the car a second to come down on the road before anyone gets in.
    runSeconds(1);

    ASSERT_TRUE(control.getIn(*hero, *car.getComponent<kits::vehicle::Seat>()));
    runSeconds(2.9);
    EXPECT_TRUE(walking());
    runSeconds(0.2);
    EXPECT_TRUE(driving());

    ASSERT_TRUE(control.getOutVehicle());
    runSeconds(1.9);
    EXPECT_TRUE(driving());
    runSeconds(0.2);
    EXPECT_TRUE(walking());
}

}  // namespace
}  // namespace game::frontend
