// The city's vehicle templates: each traffic kind comes out as a traffic vehicle dressed in
// its own model, wheels on the physics wheels; none falls back to the placeholder.

#include "scenes/vehicles/vehicle_looks.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/asset_cache.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "kits/vehicle/ai_vehicle.h"
#include "kits/vehicle/vehicle_physics.h"
#include "scenes/data_files.h"

namespace scenes {
namespace {

using namespace engine;

TEST(VehicleLooks, TrafficTemplatesAreDressedInTheirModels) {
    const char* root = std::getenv("SUPERHERO_SOURCE_DIR");
    setDataRoot(std::filesystem::path(root ? root : ".") / "data");
    World world;
    world.ensureSystem<physics::PhysicsWorld>();
    defineVehicleTemplates(world);
    struct Kind {
        const char* name;
        std::size_t wheels;
    };
    for (const Kind& k :
         {Kind{"Saloon", 4}, Kind{"Hatchback", 4}, Kind{"Van", 4}, Kind{"Bike", 2}}) {
        SCOPED_TRACE(k.name);
        GameObject* v = world.templates().create(k.name, {0, 1, 0});
        ASSERT_TRUE(v);
        EXPECT_TRUE(v->getComponent<kits::vehicle::AIVehicle>());
        EXPECT_TRUE(v->transform().find("Look/Body"));
        EXPECT_EQ(v->getComponent<kits::vehicle::VehiclePhysics>()->wheelObjects.size(), k.wheels);
    }
    for (const std::string& line : world.log().lines())
        EXPECT_EQ(line.find("placeholder"), std::string::npos) << line;
}

}  // namespace
}  // namespace scenes
