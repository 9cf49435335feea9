#include "scenes/career/mission_vehicle.h"

#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/world/completed.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/vehicle_builders.h"

namespace scenes {

using namespace engine;

GameObject& buildMissionVehicle(World& world, const Vec3& position, float yawDegrees) {
    GameObject& vehicle = world.createObject("missionVehicle");
    vehicle.transform().setPosition(position);
    vehicle.transform().setEulerAngles({0, yawDegrees, 0});
    kits::vehicle::VehicleBuild car;
    car.traffic = false;
    car.despawner = false;
    car.engineSound = true;
    kits::vehicle::buildCar(vehicle, car);
    vehicle.addComponent<game::world::completed>();
    // The police car's body: a dark blue chassis with a white cabin.
    GameObject& body = world.createObject("body", &vehicle.transform());
    body.transform().setLocalScale(car.size);
    body.addComponent<render::MeshRenderer>(render::Mesh::box({1, 1, 1}),
                                            render::Material::coloured({0.1f, 0.18f, 0.5f, 1}));
    GameObject& cabin = world.createObject("cabin", &vehicle.transform());
    cabin.transform().setLocalPosition({0, car.size.y * 0.85f, -0.2f});
    cabin.transform().setLocalScale({car.size.x * 0.9f, car.size.y * 0.75f, car.size.z * 0.5f});
    cabin.addComponent<render::MeshRenderer>(render::Mesh::box({1, 1, 1}),
                                             render::Material::coloured({0.92f, 0.92f, 0.95f, 1}));
    // Where the hero stands to get in: beside the driver's door, inside the entry volume.
    world.createObject("driverDoor", &vehicle.transform())
        .transform()
        .setLocalPosition({-1.8f, -0.2f, 0});
    vehicle.addComponent<kits::markers::ScreenMarker>().label = "Police car";
    vehicle.setActive(false);
    return vehicle;
}

}  // namespace scenes
