#pragma once
// The smallest scenes the vehicle kit's tests need: a World with physics, a flat road, and
// stepping by game seconds at the usual 1/60 s frames.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_vehicle.h"
#include "engine/render/camera.h"
#include "kits/vehicle/vehicle_kit.h"

namespace kits::vehicle::test {

using namespace engine;

class VehicleTest : public ::testing::Test {
  protected:
    VehicleTest() {
        // Class-wide flags live for the process; each test starts from a clean slate.
        CarSeat::inCar = false;
        BikeSeat::onBike = false;
    }

    World world;
    physics::PhysicsWorld& physics = world.ensureSystem<physics::PhysicsWorld>();

    void runSeconds(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0));
        for (int i = 0; i < frames; ++i)
            world.frame(1.0 / 60);
    }

    // A flat road whose top is at y = 0.
    GameObject& ground(float size = 600) {
        GameObject& g = world.createObject("Road");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<physics::BoxCollider>().setSize({size, 1, size});
        return g;
    }

    GameObject& car(const Vec3& at, const VehicleBuild& b = {}) {
        GameObject& o = world.createObject("Car");
        o.transform().setPosition(at);
        buildCar(o, b);
        return o;
    }
    GameObject& bike(const Vec3& at, VehicleBuild b = bikeDefaults()) {
        GameObject& o = world.createObject("Bike");
        o.transform().setPosition(at);
        buildBike(o, b);
        return o;
    }
    static VehicleBuild playerVehicle(VehicleBuild b = {}) {
        b.traffic = false;
        b.despawner = false;
        return b;
    }

    static float uprightness(const GameObject& o) { return glm::dot(o.transform().up(), axis::up); }
    static float headingDegrees(const GameObject& o) {
        const Vec3 f = o.transform().forward();
        return std::atan2(f.x, f.z) * kRadToDeg;
    }
};

}  // namespace kits::vehicle::test
