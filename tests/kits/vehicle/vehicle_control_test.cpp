// Getting near, into and out of vehicles through a fake game: the entry component writes the
// active controller's current vehicle and swaps the buttons; the vehicle-control instance
// seats the hero, drives from either control mode and refuses to let him out while its
// re-entry timer runs.

#include <string>

#include "engine/input/input.h"
#include "engine/input/virtual_controls.h"
#include "vehicle_fixture.h"

namespace kits::vehicle::test {
namespace {

// Stands in for the game's controllers. Counting writes apart from the pointer lets a test tell
// "never written" from "written with null".
struct FakeController : GameBridge::Controller {
    GameObject* current = nullptr;
    int writes = 0;
    GameObject* fly = nullptr;
    GameObject* getOut = nullptr;
    void setCurrentVehicle(GameObject* v) override {
        current = v;
        ++writes;
    }
    GameObject* flybutton() override { return fly; }
    GameObject* getOutButton() override { return getOut; }
};

// Counts the enter and leave notices and lets a test switch parts of the game off. Clearing
// careerLive makes the career controller null, while the free-mode one is always there.
struct FakeBridge : GameBridge {
    FakeController career;
    FakeController freeMode;
    bool careerLive = true;
    bool flying = false;
    int entered = 0;
    int left = 0;
    Controller* careerController() override { return careerLive ? &career : nullptr; }
    Controller* freeModeController() override { return &freeMode; }
    bool heroFlies() const override { return flying; }
    void heroEnteredVehicle(GameObject&, GameObject&) override { ++entered; }
    void heroLeftVehicle(GameObject&, GameObject&) override { ++left; }
};

struct RecordingHud : Component, DrivingHud {
    int enables = 0;
    int disables = 0;
    void waitUIEnable() override { ++enables; }
    void waitUIDisable() override { ++disables; }
};

class VehicleControlTest : public VehicleTest {
  protected:
    void SetUp() override {
        ground();
        // The bridge comes first because the buttons made below are stored in its two controllers.
        // Fly buttons start shown and get-out buttons hidden, the state of a hero on foot.
        bridge = &world.addSystem<FakeBridge>();
        for (FakeController* c : {&bridge->career, &bridge->freeMode}) {
            c->fly = &button(c == &bridge->career ? "careerFly" : "freeFly", true);
            c->getOut = &button(c == &bridge->career ? "careerGetOut" : "freeGetOut", false);
        }
        // Unlike the fly and get-out buttons, this one is handed to no controller or component
        // here, so its name is what identifies it.
        getInButton = &button("getInButton", false);

        GameObject& m = world.createObject("Traffic");
        manager = &m.addComponent<TrafficManager>();
        GameObject& camObject = world.createObject("PlayerCamera");
        manager->playerCamera = Ref<render::Camera>(camObject.addComponent<render::Camera>());
        vehicleCamera = &camObject.addComponent<VehicleCamera>();
        // Starts switched off, so that finding it enabled after getting in shows that the vehicle
        // control did it.
        vehicleCamera->setEnabled(false);

        GameObject& hudObject = world.createObject("HUD");
        hud = &hudObject.addComponent<RecordingHud>();
        // Shares its object with the HUD, so destroying control->gameObject() takes the recording
        // HUD with it.
        control = &hudObject.addComponent<VehicleControl>();

        hero = &world.createObject("Hero");
        hero->setTag("Player");
        // 30 m from the origin, where parkedCar puts its car by default, so nobody is near a
        // vehicle until walkUpTo is called.
        hero->transform().setPosition({30, 1, 0});
        hero->addComponent<physics::CapsuleCollider>();
        hero->addComponent<physics::RigidBody>().setKinematic(true);
        entry = &hero->addComponent<VehicleEntry>();
        manager->player = Ref<GameObject>(hero);
    }
    // Both instances are static and would otherwise carry over into the next test.
    void TearDown() override {
        TrafficManager::instance.reset();
        VehicleControl::instance.reset();
    }

    // Bare objects are enough, as the tests read nothing but the active flag.
    GameObject& button(const std::string& name, bool shown) {
        GameObject& b = world.createObject(name);
        b.setActive(shown);
        return b;
    }
    GameObject& parkedCar(const Vec3& at = {0, 1.2f, 0}) {
        VehicleBuild b;
        b.despawner = false;
        GameObject& c = car(at, b);
        // Without this the car would be left to its traffic driver. The default height lets it
        // drop onto the ground, which is why tests run a second before walking up.
        c.getComponent<AIVehicle>()->status = AIVehicle::kParkedOff;
        return c;
    }
    // Beside the driver's door, inside the entry volume.
    void walkUpTo(const GameObject& vehicle) {
        Vec3 at = vehicle.transform().transformPoint({-1.6f, 0, 0});
        at.y = 1;  // the hero's origin stands 1 m above the road
        // The hero is teleported, not walked, so time must run afterwards for the entry component
        // to notice the overlap. The same holds for walkAway.
        hero->transform().setPosition(at);
        runSeconds(0.1);
    }
    void walkAway() {
        hero->transform().setPosition({30, 1, 30});
        runSeconds(0.1);
    }

    FakeBridge* bridge = nullptr;
    TrafficManager* manager = nullptr;
    VehicleCamera* vehicleCamera = nullptr;
    RecordingHud* hud = nullptr;
    VehicleControl* control = nullptr;
    GameObject* hero = nullptr;
    VehicleEntry* entry = nullptr;
    GameObject* getInButton = nullptr;
};

// Mode 1 picks the career controller; both 0 and 2 pick free mode, so the choice is a test for 1
// and not for non-zero.
struct ModeCase {
    int careerMode;
    bool career;  // the career controller is the one written
};

class EntryModeTest : public VehicleControlTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(EntryModeTest, EntryWritesTheSelectedControllersVehicleAndSwapsTheButtons) {
    world.prefs().setInt("CareerMode", GetParam().careerMode);
    FakeController& picked = GetParam().career ? bridge->career : bridge->freeMode;
    FakeController& other = GetParam().career ? bridge->freeMode : bridge->career;
    GameObject& c = parkedCar();
    runSeconds(1);
    // At a distance nothing may be written, so the value found after walkUpTo comes from coming
    // near.
    ASSERT_EQ(picked.current, nullptr);

    walkUpTo(c);
    EXPECT_EQ(picked.current, &c);
    // A count of zero is stricter than a null pointer: even a write of null to the wrong
    // controller would fail.
    EXPECT_EQ(other.writes, 0);
    EXPECT_TRUE(getInButton->activeSelf());
    EXPECT_FALSE(picked.fly->activeSelf());
    // Only the chosen controller's fly button gives way to the get-in button.
    EXPECT_TRUE(other.fly->activeSelf());
    EXPECT_EQ(entry->nearVehicle(), c.getComponent<Seat>());

    walkAway();
    EXPECT_FALSE(getInButton->activeSelf());
    EXPECT_TRUE(picked.fly->activeSelf());
    EXPECT_EQ(entry->nearVehicle(), nullptr);
    // The controller keeps the vehicle the hero last came near.
    EXPECT_EQ(picked.current, &c);
}

INSTANTIATE_TEST_SUITE_P(CareerMode, EntryModeTest,
                         ::testing::Values(ModeCase{1, true}, ModeCase{0, false},
                                           ModeCase{2, false}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) {
                             return "CareerMode" + std::to_string(i.param.careerMode);
                         });

TEST_F(VehicleControlTest, FlyingHeroGetsNoGetInButton) {
    bridge->flying = true;
    GameObject& c = parkedCar();
    runSeconds(1);
    walkUpTo(c);
    // The vehicle is recorded even in flight; just the button swap is held back. CareerMode is not
    // set in this test, so free mode is the controller in use.
    EXPECT_EQ(bridge->freeMode.current, &c);
    EXPECT_FALSE(getInButton->activeSelf());
    EXPECT_TRUE(bridge->freeMode.fly->activeSelf());
    // Landing while still in the volume brings the button.
    bridge->flying = false;
    // The hero does not move here, so flight has to be looked at again while he stays in the
    // volume, not just on entering it.
    runSeconds(0.1);
    EXPECT_TRUE(getInButton->activeSelf());
    EXPECT_FALSE(bridge->freeMode.fly->activeSelf());
}

TEST_F(VehicleControlTest, DisabledEntryWritesNothingAndCannotGetIn) {
    GameObject& c = parkedCar();
    runSeconds(1);
    walkUpTo(c);
    ASSERT_TRUE(getInButton->activeSelf());
    // Picking someone up switches the entry off: the button goes.
    entry->setEnabled(false);
    // No time has run since the switch-off, so the button must be hidden by the disabling itself
    // and not by a later update.
    EXPECT_FALSE(getInButton->activeSelf());
    EXPECT_FALSE(control->getInVehicle());
    // Cleared by hand so that any write by the disabled entry during the second walk-up would be
    // visible.
    bridge->freeMode.current = nullptr;
    walkAway();
    walkUpTo(c);
    EXPECT_EQ(bridge->freeMode.current, nullptr);
    EXPECT_FALSE(getInButton->activeSelf());
    // Put down again, still standing there: the button is back.
    entry->setEnabled(true);
    // He is already inside the volume and does not enter it again, so the entry has to find the
    // car he is standing at.
    runSeconds(0.1);
    EXPECT_TRUE(getInButton->activeSelf());
}

TEST_F(VehicleControlTest, EntryWithoutALiveControllerStillOffersGettingIn) {
    world.prefs().setInt("CareerMode", 1);
    bridge->careerLive = false;
    GameObject& c = parkedCar();
    runSeconds(1);
    walkUpTo(c);
    // With the career controller gone the entry must not fall back to the free-mode one, but
    // getting in works without any controller to write to.
    EXPECT_EQ(bridge->freeMode.writes, 0);
    EXPECT_TRUE(getInButton->activeSelf());
    EXPECT_TRUE(control->getInVehicle());
}

struct KindCase {
    bool bike;
};

class GetInTest : public VehicleControlTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(GetInTest, GettingInSeatsAndHidesTheHeroAndSetsTheFlags) {
    VehicleBuild b = GetParam().bike ? bikeDefaults() : VehicleBuild{};
    b.despawner = false;
    GameObject& v = GetParam().bike ? bike({0, 1.0f, 0}, b) : car({0, 1.2f, 0}, b);
    v.getComponent<AIVehicle>()->status = AIVehicle::kParkedOff;
    runSeconds(1);
    walkUpTo(v);
    // An assertion, because the checks below have no meaning unless the hero is seated.
    ASSERT_TRUE(control->getInVehicle());

    Seat* seat = v.getComponent<Seat>();
    EXPECT_TRUE(control->driving);
    EXPECT_TRUE(seat->driving);
    EXPECT_EQ(seat->occupant(), hero);
    // The two flags are static and exclusive: a car sets inCar and leaves onBike clear, a bike the
    // reverse.
    EXPECT_EQ(CarSeat::inCar, !GetParam().bike);
    EXPECT_EQ(BikeSeat::onBike, GetParam().bike);
    EXPECT_EQ(v.getComponent<AIVehicle>()->status, AIVehicle::kPlayerDriven);
    EXPECT_FALSE(hero->activeSelf());
    EXPECT_EQ(hud->enables, 1);
    EXPECT_FALSE(getInButton->activeSelf());
    EXPECT_TRUE(bridge->freeMode.getOut->activeSelf());
    EXPECT_FALSE(bridge->freeMode.fly->activeSelf());
    EXPECT_TRUE(vehicleCamera->enabled());
    EXPECT_EQ(vehicleCamera->target.get(), &v);
    EXPECT_EQ(manager->followed(), &v);
    EXPECT_EQ(bridge->entered, 1);
    // A second get-in while driving is refused.
    EXPECT_FALSE(control->getIn(*hero, *seat));

    // The hero rides along at the seat.
    v.getComponent<VehiclePhysics>()->drive({1, 0, 0});
    runSeconds(2);
    // The hero is inactive while seated, yet his position must keep following the seat; otherwise
    // he would reappear where he got in.
    EXPECT_LT(glm::distance(hero->transform().position(), seat->sitTransform().position()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GetInTest, ::testing::Values(KindCase{false}, KindCase{true}),
                         [](const ::testing::TestParamInfo<KindCase>& i) {
                             return std::string(i.param.bike ? "Bike" : "Car");
                         });

TEST_F(VehicleControlTest, GetOutIsRefusedWhileTheReentryTimerRuns) {
    GameObject& c = parkedCar();
    runSeconds(1);
    walkUpTo(c);
    ASSERT_TRUE(control->getInVehicle());
    runSeconds(1);

    ASSERT_TRUE(control->getOutVehicle());
    // Read before any time passes, so the full 3 s are still on it. This first get-out was allowed
    // because no earlier one had started the timer.
    EXPECT_FLOAT_EQ(control->reentryTimer, 3.0f);
    EXPECT_EQ(hud->disables, 1);
    EXPECT_FALSE(control->driving);
    EXPECT_FALSE(c.getComponent<Seat>()->driving);
    EXPECT_FALSE(CarSeat::inCar);
    EXPECT_EQ(c.getComponent<AIVehicle>()->status, AIVehicle::kParkedOff);
    EXPECT_TRUE(hero->activeSelf());
    EXPECT_FALSE(bridge->freeMode.getOut->activeSelf());
    EXPECT_FALSE(vehicleCamera->enabled());
    EXPECT_EQ(manager->followed(), hero);
    EXPECT_EQ(bridge->left, 1);
    // Beside the car, on the ground, not inside it.
    const Vec3 local = c.transform().inverseTransformPoint(hero->transform().position());
    // In the car's own space the driver's side is negative x, so this holds whichever way the car
    // faces.
    EXPECT_LT(local.x, -1.2f);
    EXPECT_NEAR(hero->transform().position().y, 1.0f, 0.1f);

    // Straight back in, and straight back out: refused, twice, until 3 s have passed.
    runSeconds(0.2);
    ASSERT_TRUE(control->getInVehicle());
    // Time since the first get-out: 0.2 s here, 1.7 s at the next try, 3.1 s at the last. The
    // timer keeps running while he drives, and a refused try does not restart it, or the last one
    // would fail too.
    EXPECT_FALSE(control->getOutVehicle());
    runSeconds(1.5);
    EXPECT_FALSE(control->getOutVehicle());
    EXPECT_TRUE(control->driving);
    EXPECT_TRUE(CarSeat::inCar);
    // A refused get-out must have no side effects, so the HUD count stays at one.
    EXPECT_EQ(hud->disables, 1);
    runSeconds(1.4);
    EXPECT_TRUE(control->getOutVehicle());
    EXPECT_EQ(hud->disables, 2);
}

TEST_F(VehicleControlTest, GetOutWithoutAVehicleDoesNothing) {
    runSeconds(0.5);
    EXPECT_FALSE(control->getOutVehicle());
    EXPECT_EQ(hud->disables, 0);
    // A get-out that does nothing must not start the timer either, or it would block the hero's
    // next real one.
    EXPECT_FLOAT_EQ(control->reentryTimer, 0.0f);
    EXPECT_FALSE(control->getInVehicle());
}

struct ControlCase {
    int mode;
};

class DriveModeTest : public VehicleControlTest,
                      public ::testing::WithParamInterface<ControlCase> {};

TEST_P(DriveModeTest, PlayerDrivesWithTheControlsOfTheMode) {
    auto& input = world.ensureSystem<input::Input>();
    auto& pad = world.ensureSystem<input::VirtualControls>();
    control->controlMode = GetParam().mode;
    EXPECT_EQ(VehicleControl::currentControlMode(), GetParam().mode);
    GameObject& c = parkedCar();
    runSeconds(1);
    walkUpTo(c);
    ASSERT_TRUE(control->getInVehicle());
    auto* p = c.getComponent<VehiclePhysics>();

    // The other mode's controls do nothing.
    if (GetParam().mode == VehicleControl::kKeyboard)
        pad.pressButton("Accelerate");
    else
        input.setScriptAxis("Vertical", 1);
    // Long enough for the car to pull away if the wrong controls were heard.
    runSeconds(1.5);
    EXPECT_NEAR(p->forwardSpeed(), 0.0f, 0.2f);
    // Both are cleared whichever was used, so nothing held in this phase leaks into the next one.
    pad.releaseAll();
    input.clearScriptAxis("Vertical");

    if (GetParam().mode == VehicleControl::kKeyboard) {
        input.setScriptAxis("Vertical", 1);
        input.setScriptAxis("Horizontal", 1);
    } else {
        pad.pressButton("Accelerate");
        pad.setAxis("SteerAxis", 1);
    }
    // Taken just before driving, so the turn is measured as a difference and does not depend on
    // how the car was parked.
    const float heading = headingDegrees(c);
    runSeconds(2);
    EXPECT_GT(p->forwardSpeed(), 4.0f);
    EXPECT_GT(headingDegrees(c) - heading, 20.0f);

    // Backward: brakes to a stop, then reverses.
    if (GetParam().mode == VehicleControl::kKeyboard) {
        input.setScriptAxis("Vertical", -1);
        // Steering is centred for reversing. In touch mode releaseAll does the same and also lets
        // go of the accelerator before the brake is pressed.
        input.setScriptAxis("Horizontal", 0);
    } else {
        pad.releaseAll();
        pad.pressButton("Brake");
    }
    // One control does both jobs, so the 4 s must cover stopping from over 4 m/s and then
    // gathering more than 1 m/s backwards.
    runSeconds(4);
    EXPECT_LT(p->forwardSpeed(), -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, DriveModeTest,
                         ::testing::Values(ControlCase{VehicleControl::kKeyboard},
                                           ControlCase{VehicleControl::kTouch}),
                         [](const ::testing::TestParamInfo<ControlCase>& i) {
                             return std::string(i.param.mode == 1 ? "Keyboard" : "Touch");
                         });

TEST_F(VehicleControlTest, ControlModeReadsOneWithoutAnInstance) {
    // Set to 2 first, so that the 1 read after destruction is clearly the fallback and not the
    // last mode used.
    control->controlMode = VehicleControl::kTouch;
    EXPECT_EQ(VehicleControl::currentControlMode(), 2);
    world.destroy(control->gameObject());
    // Time runs so the destruction can take effect. The control pointer must not be used after
    // this.
    runSeconds(0.1);
    EXPECT_EQ(VehicleControl::currentControlMode(), 1);
}

TEST_F(VehicleControlTest, VehicleDestroyedUnderTheHeroPutsHimDown) {
    GameObject& c = parkedCar();
    runSeconds(1);
    walkUpTo(c);
    ASSERT_TRUE(control->getInVehicle());
    world.destroy(c);
    // The car reference is dead from here on, so the checks look only at the control, the static
    // flag and the hero.
    runSeconds(0.2);
    EXPECT_FALSE(control->driving);
    EXPECT_FALSE(CarSeat::inCar);
    EXPECT_TRUE(hero->activeSelf());
    // The hero was riding in the car, so he must be released from it and not be destroyed along
    // with it.
    EXPECT_FALSE(hero->destroyed());
}

}  // namespace
}  // namespace kits::vehicle::test
