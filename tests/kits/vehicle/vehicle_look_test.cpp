// Vehicles dressed in models: the committed police car and bike put their body under the
// vehicle and their wheels where the physics has them, spinning with the wheel speed and the
// front ones steering; a missing model shows the magenta placeholder with plain wheels and
// one log line. Models are made here by a test where a small file shows the case better.

#include <cstdlib>
#include <filesystem>

#include "engine/assets/asset_cache.h"
#include "engine/render/mesh_renderer.h"
#include "kits/vehicle/vehicle_look.h"
#include "vehicle_fixture.h"

namespace kits::vehicle::test {
namespace {

std::filesystem::path lookModel(const char* name) {
    const char* root = std::getenv("SUPERHERO_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "data/assets/vehicles" / name;
}

class VehicleLookTest : public VehicleTest {
  protected:
    void SetUp() override { ground(); }

    static VehicleBuild dressed(const char* file, VehicleBuild b = {}) {
        b = playerVehicle(b);
        b.look = lookModel(file);
        return b;
    }
    // The drawn wheel under physics wheel `i`: the model's wheel node hung on the wheel object.
    static Transform* drawnWheel(GameObject& vehicle, int i) {
        auto* p = vehicle.getComponent<VehiclePhysics>();
        GameObject* holder = p->wheelObjects.at(static_cast<std::size_t>(i)).get();
        return holder && holder->transform().childCount() ? &holder->transform().child(0) : nullptr;
    }
};

TEST_F(VehicleLookTest, PoliceCarWheelsFollowThePhysicsWheelsAndSteer) {
    GameObject& c = car({0, 1.2f, 0}, dressed("police_car.glb"));
    EXPECT_TRUE(c.transform().find("Look/Body"));
    c.getComponent<Seat>()->driving = true;
    runSeconds(1.5);
    auto* rv = c.getComponent<physics::RaycastVehicle>();
    const char* names[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Transform* w = drawnWheel(c, i);
        ASSERT_TRUE(w);
        // Matched by position: the physics wheels run front-left, front-right, rear-left,
        // rear-right.
        EXPECT_EQ(w->gameObject().name(), names[i]);
        EXPECT_LT(glm::length(w->position() - rv->wheel(i).position), 1e-3f);
        // Scaled to the physics radius, so the tyre touches the road.
        const render::Bounds b =
            w->gameObject().getComponent<render::MeshRenderer>()->worldBounds();
        EXPECT_NEAR(b.min.y, 0.0f, 0.06f);
    }

    const Quat restFront = drawnWheel(c, 0)->rotation();
    const Quat restRear = drawnWheel(c, 2)->rotation();
    c.getComponent<VehiclePhysics>()->drive({0.6f, 0, 1});
    runSeconds(0.6);
    // Both spin; only the front wheel also turns about the upright axis.
    auto yawOf = [&](Transform* w) {
        const Vec3 axle = w->rotation() * axis::right;
        const Vec3 body = c.transform().rotation() * axis::right;
        return glm::degrees(std::acos(std::clamp(std::abs(glm::dot(axle, body)), 0.0f, 1.0f)));
    };
    EXPECT_GT(yawOf(drawnWheel(c, 0)), 10.0f);
    EXPECT_LT(yawOf(drawnWheel(c, 2)), 2.0f);
    EXPECT_LT(std::abs(glm::dot(drawnWheel(c, 0)->rotation(), restFront)), 0.999f);
    EXPECT_LT(std::abs(glm::dot(drawnWheel(c, 2)->rotation(), restRear)), 0.999f);
    // A left wheel's hub faces out to the left, a right one's to the right.
    EXPECT_LT(glm::dot(drawnWheel(c, 2)->rotation() * axis::right, c.transform().right()), -0.9f);
    EXPECT_GT(glm::dot(drawnWheel(c, 3)->rotation() * axis::right, c.transform().right()), 0.9f);
}

TEST_F(VehicleLookTest, EveryCommittedVehicleDressesWithoutAPlaceholder) {
    struct Case {
        const char* file;
        bool bike;
    };
    for (const Case& k :
         {Case{"police_car.glb", false}, Case{"saloon.glb", false}, Case{"hatchback.glb", false},
          Case{"van.glb", false}, Case{"bike.glb", true}}) {
        SCOPED_TRACE(k.file);
        world.log().clearCaptured();
        GameObject& v = k.bike ? bike({0, 1, 0}, dressed(k.file, bikeDefaults()))
                               : car({0, 1.2f, 0}, dressed(k.file));
        const auto wheels = static_cast<int>(v.getComponent<VehiclePhysics>()->wheelObjects.size());
        EXPECT_EQ(wheels, k.bike ? 2 : 4);
        for (int i = 0; i < wheels; ++i)
            EXPECT_TRUE(drawnWheel(v, i) &&
                        drawnWheel(v, i)->gameObject().name().starts_with("Wheel_"));
        for (const std::string& line : world.log().lines())
            EXPECT_EQ(line.find("placeholder"), std::string::npos) << line;
        // The body sits on the chassis: about the physics box's length, over the wheels.
        const render::Bounds body = v.transform()
                                        .find("Look/Body")
                                        ->gameObject()
                                        .getComponent<render::MeshRenderer>()
                                        ->worldBounds();
        EXPECT_NEAR(body.size().z, k.bike ? 1.9f : 4.2f, 0.35f);
        world.destroy(v);
        runSeconds(0.05);
    }
}

TEST_F(VehicleLookTest, AMissingModelIsAMagentaBoxOnPlainWheelsAndOneLogLine) {
    VehicleBuild b = playerVehicle();
    b.look = lookModel("no_such_car.glb");
    GameObject& c = car({0, 1.2f, 0}, b);
    GameObject& d = car({5, 1.2f, 0}, b);
    EXPECT_EQ(world.log().count(
                  fmt::format("Asset {}: no such file; showing a placeholder", b.look.string())),
              1u);
    for (GameObject* v : {&c, &d}) {
        Transform* box = v->transform().find("Look/Placeholder");
        ASSERT_TRUE(box);
        auto* r = box->gameObject().getComponent<render::MeshRenderer>();
        EXPECT_EQ(r->sharedMaterial()->colour, Vec4(1, 0, 1, 1));
        const Vec3 size = r->mesh()->bounds().size();
        EXPECT_NEAR(size.x, b.size.x, 1e-4f);
        EXPECT_NEAR(size.z, b.size.z, 1e-4f);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(drawnWheel(*v, i)) << i;
    }
}

}  // namespace
}  // namespace kits::vehicle::test
