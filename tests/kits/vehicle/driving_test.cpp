// Cars and bikes on a flat road: they settle on their wheels, accelerate, steer, brake,
// respect their speed limits and stay upright.

#include <cmath>

#include "vehicle_fixture.h"

namespace kits::vehicle::test {
namespace {

// Sets a car or bike on flat ground, gives its controller pedal and steering input, runs the world
// in short stretches and reads speed, heading, roll and wheel contact. Input passed to drive stays
// in force until it is replaced, so one call covers the runs after it. The Seat has to be marked
// as driving first, because a driverless vehicle ignores the throttle and brakes. Extremes are
// gathered between stretches, so a wobble that rights itself before the end can still fail a test.
class DrivingTest : public VehicleTest {
  protected:
    void SetUp() override { ground(); }
    GameObject& parkedCar() {
        // Dropped from 1.2 and given 2 s with no pedal pressed, so callers start from a car at
        // rest on its wheels.
        GameObject& c = car({0, 1.2f, 0}, playerVehicle());
        c.getComponent<Seat>()->driving = true;
        runSeconds(2);
        return c;
    }
};

TEST_F(DrivingTest, CarSettlesOnItsFourWheels) {
    GameObject& c = parkedCar();
    auto* rv = c.getComponent<physics::RaycastVehicle>();
    EXPECT_EQ(rv->wheelsInContact(), 4);
    EXPECT_GT(uprightness(c), 0.999f);
    EXPECT_NEAR(c.transform().position().y, 0.8f, 0.15f);
    // The height is compared again half a second later to show that the car rests there and is not
    // passing through on a bounce.
    const float y = c.transform().position().y;
    runSeconds(0.5);
    EXPECT_NEAR(c.transform().position().y, y, 0.01f);
    // The wheels hang under the chassis and touch the road.
    for (int i = 0; i < 4; ++i) {
        const physics::WheelState w = rv->wheel(i);
        EXPECT_TRUE(w.inContact);
        EXPECT_NEAR(w.contactPoint.y, 0.0f, 0.05f);
        EXPECT_NEAR(w.position.y, 0.36f, 0.05f);
    }
}

TEST_F(DrivingTest, CarAcceleratesStraightAheadAndStaysUpright) {
    GameObject& c = parkedCar();
    auto* p = c.getComponent<VehiclePhysics>();
    const Vec3 start = c.transform().position();
    p->drive({1, 0, 0});
    float lowest = 1;
    for (int i = 0; i < 8; ++i) {
        runSeconds(0.5);
        lowest = std::min(lowest, uprightness(c));
    }
    const Vec3 moved = c.transform().position() - start;
    EXPECT_GT(p->forwardSpeed(), 12.0f);
    EXPECT_GT(moved.z, 30.0f);
    EXPECT_LT(std::abs(moved.x), 1.0f);
    EXPECT_GT(lowest, 0.99f);
    EXPECT_NEAR(headingDegrees(c), 0.0f, 2.0f);
}

TEST_F(DrivingTest, PositiveSteeringTurnsRightAndNegativeLeft) {
    for (float steer : {1.0f, -1.0f}) {
        // Starting at x = 40 for right and -40 for left lets each car turn away from the middle.
        // The first is destroyed before the second is built.
        GameObject& c = car({steer * 40, 1.2f, 0}, playerVehicle());
        c.getComponent<Seat>()->driving = true;
        runSeconds(1);
        auto* p = c.getComponent<VehiclePhysics>();
        p->drive({0.5f, 0, steer});
        float lowest = 1;
        for (int i = 0; i < 6; ++i) {
            runSeconds(0.5);
            lowest = std::min(lowest, uprightness(c));
        }
        // Multiplying by steer lets one check serve both ways: a left turn to -60 degrees gives
        // -60 * -1 = 60.
        EXPECT_GT(headingDegrees(c) * steer, 45.0f) << "steer " << steer;
        EXPECT_GT(lowest, 0.97f) << "steer " << steer;
        world.destroy(c);
        runSeconds(0.1);
    }
}

TEST_F(DrivingTest, BrakingStopsTheCarWithinAShortDistance) {
    GameObject& c = parkedCar();
    auto* p = c.getComponent<VehiclePhysics>();
    p->drive({1, 0, 0});
    // Gives up after 100 steps of 0.1 s, so a car that never reaches 15 m/s fails at the assert
    // instead of looping for ever.
    for (int i = 0; i < 100 && p->forwardSpeed() < 15; ++i)
        runSeconds(0.1);
    ASSERT_GE(p->forwardSpeed(), 15.0f);
    const float from = c.transform().position().z;
    p->drive({0, 1, 0});
    // At 0.6 g, about 5.9 m/s², 15 m/s is gone in some 2.5 s and 225 / 11.8 = 19 m, so 4 s is
    // ample.
    runSeconds(4);
    EXPECT_NEAR(p->forwardSpeed(), 0.0f, 0.1f);
    // 15 m/s at 0.6 g or better stops within 20 m.
    EXPECT_LT(c.transform().position().z - from, 20.0f);
    EXPECT_GT(uprightness(c), 0.99f);
}

TEST_F(DrivingTest, SpeedLimitHoldsUnderFullThrottle) {
    GameObject& c = parkedCar();
    auto* p = c.getComponent<VehiclePhysics>();
    // The limit is in km/h and can be changed on a live car. The lower bound below makes sure the
    // car actually gets up to it.
    p->settings.maxSpeed = 40;
    p->drive({1, 0, 0});
    runSeconds(10);
    EXPECT_LE(p->speedKmh(), 41.0f);
    EXPECT_GT(p->speedKmh(), 36.0f);
}

TEST_F(DrivingTest, BackwardPedalBrakesFirstThenReverses) {
    GameObject& c = parkedCar();
    auto* p = c.getComponent<VehiclePhysics>();
    p->drive({1, 0, 0});
    runSeconds(3);
    ASSERT_GT(p->forwardSpeed(), 5.0f);
    p->drivePedal(-1, 0);
    // Read before any frame runs: the pedal is turned into throttle or brake within the call, from
    // the speed at that moment.
    EXPECT_EQ(p->input().throttle, 0.0f);
    EXPECT_EQ(p->input().brake, 1.0f);
    // Held back, as a player holds the key: braking, then reversing up to its limit.
    for (int i = 0; i < 8 * 60; ++i) {
        // Repeated each frame because the choice between braking and reversing depends on the
        // current speed; a single call would leave the brake on.
        p->drivePedal(-1, 0);
        world.frame(1.0 / 60);
    }
    EXPECT_LT(p->forwardSpeed(), -3.0f);
    // Reverse speed is negative while the setting is positive: a limit of 20 km/h would allow down
    // to -21. The line above is in m/s, this one in km/h.
    EXPECT_GE(p->speedKmh(), -p->settings.maxReverseSpeed - 1.0f);
}

TEST_F(DrivingTest, DriverlessCarIgnoresThrottleAndBrakesToAStop) {
    GameObject& c = parkedCar();
    auto* p = c.getComponent<VehiclePhysics>();
    p->drive({1, 0, 0});
    runSeconds(3);
    ASSERT_GT(p->forwardSpeed(), 5.0f);
    // The throttle is still at full; only the driver is gone.
    c.getComponent<Seat>()->driving = false;
    runSeconds(4);
    EXPECT_NEAR(p->forwardSpeed(), 0.0f, 0.1f);
    const float z = c.transform().position().z;
    runSeconds(2);
    EXPECT_NEAR(c.transform().position().z, z, 0.05f);
}

TEST_F(DrivingTest, DisabledControllerLeavesTheCarBraked) {
    GameObject& c = parkedCar();
    auto* p = c.getComponent<VehiclePhysics>();
    p->drive({1, 0, 0});
    runSeconds(2);
    p->setEnabled(false);
    runSeconds(4);
    EXPECT_NEAR(p->forwardSpeed(), 0.0f, 0.1f);
    // Drive is not called again: the throttle set earlier survives the time switched off and moves
    // the car once more.
    p->setEnabled(true);
    runSeconds(2);
    EXPECT_GT(p->forwardSpeed(), 3.0f);
}

TEST_F(DrivingTest, CentreOfMassShiftReachesTheBody) {
    GameObject& c = parkedCar();
    auto* p = c.getComponent<VehiclePhysics>();
    auto* body = c.getComponent<physics::RigidBody>();
    EXPECT_NEAR(glm::distance(body->centreOfMass(), p->settings.centreOfMassShift), 0.0f, 1e-4f);
    // Changed on a running car, so the setting has to be carried over to the body again, not just
    // at start-up.
    p->settings.centreOfMassShift = {0, 2, 0};
    runSeconds(0.1);
    EXPECT_NEAR(glm::distance(body->centreOfMass(), Vec3(0, 2, 0)), 0.0f, 1e-4f);
    // Still standing on its wheels, just top-heavy now.
    runSeconds(1);
    EXPECT_EQ(c.getComponent<physics::RaycastVehicle>()->wheelsInContact(), 4);
}

TEST_F(DrivingTest, KinematicChassisStopsDead) {
    GameObject& c = parkedCar();
    auto* p = c.getComponent<VehiclePhysics>();
    p->drive({1, 0, 0});
    runSeconds(2);
    p->setEnabled(false);
    // The car is moving when its body turns kinematic, so any leftover speed would show as drift
    // over the next 2 s.
    c.getComponent<physics::RigidBody>()->setKinematic(true);
    runSeconds(0.1);
    const Vec3 at = c.transform().position();
    runSeconds(2);
    EXPECT_LT(glm::distance(c.transform().position(), at), 1e-3f);
    EXPECT_FALSE(c.getComponent<physics::RaycastVehicle>()->active());
}

TEST_F(DrivingTest, BikeStaysUprightAtSpeed) {
    // The lambda is called on the spot, to switch off two defaults within the argument.
    GameObject& b = bike({0, 1.0f, 0}, [] {
        VehicleBuild v = bikeDefaults();
        v.traffic = v.despawner = false;
        return v;
    }());
    b.getComponent<Seat>()->driving = true;
    auto* p = b.getComponent<BikePhysics>();
    // No throttle yet: the bike must also balance while standing still.
    runSeconds(2);
    EXPECT_LT(std::abs(p->roll()), 2.0f);
    p->drive({1, 0, 0});
    float worst = 0;
    for (int i = 0; i < 16; ++i) {
        runSeconds(0.5);
        worst = std::max(worst, std::abs(p->roll()));
    }
    EXPECT_GT(p->forwardSpeed(), 12.0f);
    EXPECT_LT(worst, 3.0f);
    EXPECT_EQ(b.getComponent<physics::RaycastVehicle>()->wheelsInContact(), 2);
}

TEST_F(DrivingTest, BikeLeansIntoATurnAndRightsItselfAfter) {
    VehicleBuild v = bikeDefaults();
    v.traffic = v.despawner = false;
    GameObject& b = bike({0, 1.0f, 0}, v);
    b.getComponent<Seat>()->driving = true;
    auto* p = b.getComponent<BikePhysics>();
    runSeconds(1);
    p->drive({0.5f, 0, 0});
    runSeconds(3);
    ASSERT_GT(p->forwardSpeed(), 10.0f);
    p->drive({0.2f, 0, 0.6f});
    float lean = 0;
    float turned = 0;
    for (int i = 0; i < 8; ++i) {
        const float before = headingDegrees(b);
        runSeconds(0.5);
        // Headings wrap, so the turn is summed from half-second steps: going from 170 to -170
        // degrees adds 20, and the total may pass 180.
        turned += deltaAngle(before, headingDegrees(b));
        // Roll is signed and positive to the right, so leaning out of the turn would not raise
        // this.
        lean = std::max(lean, p->roll());
        ASSERT_LT(std::abs(p->roll()), p->balance.maxLean + 5) << "fell over";
    }
    EXPECT_GT(lean, 10.0f);    // into the right-hand turn
    EXPECT_GT(turned, 90.0f);  // and it did turn right
    p->drive({0.3f, 0, 0});
    runSeconds(3);
    EXPECT_LT(std::abs(p->roll()), 3.0f);
    EXPECT_EQ(b.getComponent<physics::RaycastVehicle>()->wheelsInContact(), 2);
}

TEST_F(DrivingTest, WheelObjectsFollowTheWheels) {
    VehicleBuild v = playerVehicle();
    v.wheelObjects = true;
    GameObject& c = car({0, 1.2f, 0}, v);
    c.getComponent<Seat>()->driving = true;
    runSeconds(1);
    auto* p = c.getComponent<VehiclePhysics>();
    auto* rv = c.getComponent<physics::RaycastVehicle>();
    p->drive({1, 0, 1});
    runSeconds(1);
    ASSERT_EQ(p->wheelObjects.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const physics::WheelState w = rv->wheel(i);
        // Wheel objects share the index of the wheel they follow.
        const GameObject* o = p->wheelObjects[static_cast<std::size_t>(i)].get();
        EXPECT_LT(glm::distance(o->transform().position(), w.position), 1e-3f);
    }
    // Front wheels are turned; the spin has built up.
    EXPECT_GT(rv->steering(0), 5.0f);
    // Wheel 2 is a rear wheel, which must not steer at all, even at full lock.
    EXPECT_EQ(rv->steering(2), 0.0f);
    EXPECT_GT(rv->wheel(2).spin, 1.0f);
}

}  // namespace
}  // namespace kits::vehicle::test
