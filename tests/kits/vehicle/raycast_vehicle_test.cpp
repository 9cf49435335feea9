// The ray-cast vehicle wrapper itself: what its wheel rays stand on, refused settings, and a
// parked chassis that sleeps and wakes when driven.

#include "vehicle_fixture.h"

namespace kits::vehicle::test {
namespace {

// Tests the wheel component with no controller on top, setting masks, brakes and engine force on
// it directly. The chassis is a box 0.9 high, so its centre lies at 0.45 when it rests on the road
// without wheel support and higher when the wheels carry it; several tests tell the two states
// apart by that height. Each chassis is dropped from 1.2 and needs time to settle before it is
// measured.
class RaycastVehicleTest : public VehicleTest {
  protected:
    // A bare chassis with four wheels and no controller: the wrapper alone.
    GameObject& chassis(const Vec3& at) {
        GameObject& o = world.createObject("Chassis");
        o.transform().setPosition(at);
        o.addComponent<physics::BoxCollider>().setSize({1.8f, 0.9f, 4.2f});
        o.addComponent<physics::RigidBody>().setMass(1200);
        auto& rv = o.addComponent<physics::RaycastVehicle>();
        // Wheels are added left to right in x and front before rear, so 0 and 2 are the front pair
        // and 1 and 3 the rear.
        for (float x : {-0.8f, 0.8f})
            for (float z : {1.3f, -1.3f}) {
                physics::WheelSettings w;
                w.connectionPoint = {x, -0.2f, z};
                w.front = z > 0;
                rv.addWheel(w);
            }
        return o;
    }
    static float lowestContact(const physics::RaycastVehicle& rv) {
        // With no wheel touching, this stays at 1e9, which fails a check for a height near 0
        // instead of passing it.
        float y = 1e9f;
        for (int i = 0; i < rv.wheelCount(); ++i)
            if (rv.wheel(i).inContact) y = std::min(y, rv.wheel(i).contactPoint.y);
        return y;
    }
};

TEST_F(RaycastVehicleTest, WheelsStandOnTheRoadNotOnTheChassisOrTriggers) {
    ground();
    GameObject& c = chassis({0, 1.2f, 0});
    // A solid under-tray on a child object, crossed by every wheel ray.
    GameObject& tray = world.createObject("Tray", &c.transform());
    // The tray lies about 0.45 below the chassis centre, under the wheel mounts at -0.2, so a ray
    // that did not skip the vehicle's own colliders would stop on it.
    tray.transform().setLocalPosition({0, -0.45f, 0});
    tray.addComponent<physics::BoxCollider>().setSize({1.8f, 0.05f, 4.0f});
    // A trigger zone on the road, as mission finish zones are.
    GameObject& zone = world.createObject("Zone");
    zone.transform().setPosition({0, 0.5f, 0});
    auto& trigger = zone.addComponent<physics::BoxCollider>();
    // Reaches from the road up to a height of 1, around the whole car.
    trigger.setSize({10, 1, 10});
    trigger.setTrigger(true);
    runSeconds(2);
    auto* rv = c.getComponent<physics::RaycastVehicle>();
    EXPECT_EQ(rv->wheelsInContact(), 4);
    EXPECT_NEAR(lowestContact(*rv), 0.0f, 0.05f);
    EXPECT_GT(uprightness(c), 0.999f);
}

TEST_F(RaycastVehicleTest, WheelsIgnoreLayersOutsideTheirMask) {
    GameObject& road = ground();
    road.setLayer(5);
    GameObject& c = chassis({0, 1.2f, 0});
    auto* rv = c.getComponent<physics::RaycastVehicle>();
    // The mask limits the wheel rays only; the chassis box still collides with layer 5 and comes
    // to rest on it.
    rv->setLayerMask(~physics::layerBit(5));
    runSeconds(2);
    // No wheel finds the road: the chassis lies on it.
    EXPECT_EQ(rv->wheelsInContact(), 0);
    EXPECT_NEAR(c.transform().position().y, 0.45f, 0.05f);
    rv->setLayerMask(physics::kAllLayers);
    runSeconds(2);
    EXPECT_EQ(rv->wheelsInContact(), 4);
    EXPECT_GT(c.transform().position().y, 0.7f);
}

TEST_F(RaycastVehicleTest, BadWheelIndexIsRefusedAndLogged) {
    ground();
    GameObject& c = chassis({0, 1.2f, 0});
    auto* rv = c.getComponent<physics::RaycastVehicle>();
    // Drops lines logged during set-up, so the counts below cover just these calls.
    world.log().clearCaptured();
    // Valid indices are 0 to 3. 7, -1 and 4, which is one past the end, are each refused with one
    // log line.
    rv->setEngineForce(7, 100);
    rv->setBrake(-1, 100);
    rv->setSteering(4, 10);
    EXPECT_EQ(world.log().lines().size(), 3u);
    EXPECT_EQ(rv->engineForce(7), 0.0f);
    // A non-positive radius falls back to a usable wheel.
    physics::WheelSettings bad;
    bad.radius = -1;
    const int i = rv->addWheel(bad);
    EXPECT_GT(rv->wheelSettings(i).radius, 0.0f);
    // One line more than before: the bad radius is logged, while reading the force of wheel 7
    // returned 0 without logging.
    EXPECT_EQ(world.log().lines().size(), 4u);
}

TEST_F(RaycastVehicleTest, WheelsCanBeReplacedWhileRunning) {
    ground();
    GameObject& c = chassis({0, 1.2f, 0});
    auto* rv = c.getComponent<physics::RaycastVehicle>();
    runSeconds(1);
    // Removed while the car stands on them, so the chassis has to drop to its box.
    rv->clearWheels();
    EXPECT_EQ(rv->wheelCount(), 0);
    runSeconds(1.5);
    EXPECT_NEAR(c.transform().position().y, 0.45f, 0.05f);
    for (float x : {-0.8f, 0.8f})
        for (float z : {1.3f, -1.3f}) {
            physics::WheelSettings w;
            w.connectionPoint = {x, -0.2f, z};
            w.restLength = 0.6f;
            rv->addWheel(w);
        }
    // The new wheels must lift the chassis from 0.45 to above 0.8 with no other call.
    runSeconds(2);
    EXPECT_EQ(rv->wheelsInContact(), 4);
    EXPECT_GT(c.transform().position().y, 0.8f);
}

TEST_F(RaycastVehicleTest, ParkedChassisSleepsAndWakesWhenDriven) {
    ground();
    GameObject& c = chassis({0, 1.2f, 0});
    auto* rv = c.getComponent<physics::RaycastVehicle>();
    auto* body = c.getComponent<physics::RigidBody>();
    // Brakes on all wheels keep the chassis still long enough for the body to fall asleep.
    for (int i = 0; i < 4; ++i)
        rv->setBrake(i, 2000);
    runSeconds(6);
    EXPECT_TRUE(body->isSleeping());
    for (int i = 0; i < 4; ++i) {
        // Nothing wakes the body explicitly: changing the wheel inputs has to do it, or the engine
        // force would never move the car.
        rv->setBrake(i, 0);
        rv->setEngineForce(i, 1500);
    }
    runSeconds(2);
    EXPECT_FALSE(body->isSleeping());
    EXPECT_GT(rv->forwardSpeed(), 3.0f);
}

}  // namespace
}  // namespace kits::vehicle::test
