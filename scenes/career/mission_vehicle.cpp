/*
 * Assembles the mission's police car from the general car builder, switching traffic and despawner
 * off and engine sound on, then adds the mission's own parts. The door point is a child of the
 * car, so its offset turns with the yaw given here.
 */
#include "scenes/career/mission_vehicle.h"

#include "engine/core/world.h"
#include "game/world/completed.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/vehicle_builders.h"
#include "scenes/vehicles/vehicle_looks.h"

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
    // Takes the same settings object that built the car, so the two calls work from one
    // description.
    dressVehicle(vehicle, "police_car", car);
    // Where the hero stands to get in: beside the driver's door, inside the entry volume.
    world.createObject("driverDoor", &vehicle.transform())
        .transform()
        .setLocalPosition({-1.8f, -0.2f, 0});
    vehicle.addComponent<kits::markers::ScreenMarker>().label = "Police car";
    vehicle.setActive(false);
    return vehicle;
}

}  // namespace scenes
