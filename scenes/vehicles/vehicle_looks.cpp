/*
 * Turns a bare vehicle name into a model path and registers templates that build a vehicle with
 * that model; the model is looked up when a template runs, not when it is defined.
 */
#include "scenes/vehicles/vehicle_looks.h"

#include <string>

#include "engine/core/world.h"
#include "kits/vehicle/vehicle_builders.h"
#include "kits/vehicle/vehicle_look.h"
#include "scenes/data_files.h"

namespace scenes {

using namespace engine;

std::filesystem::path vehicleModel(std::string_view name) {
    return dataRoot() / "assets" / "vehicles" / (std::string(name) + ".glb");
}

void dressVehicle(GameObject& vehicle, std::string_view name,
                  const kits::vehicle::VehicleBuild& build) {
    kits::vehicle::dressVehicle(vehicle, vehicleModel(name), build);
}

void defineVehicleTemplates(World& world) {
    for (const char* name : {"saloon", "hatchback", "van"}) {
        std::string title = name;
        // Shifts a lowercase ASCII first letter to upper case, so "van" becomes "Van".
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
        // The captured pointer refers to a string literal, so it outlives the loop.
        world.templates().define(title, [name](GameObject& root) {
            kits::vehicle::VehicleBuild b;
            b.look = vehicleModel(name);
            kits::vehicle::buildCar(root, b);
        });
    }
    world.templates().define("Bike", [](GameObject& root) {
        kits::vehicle::VehicleBuild b = kits::vehicle::bikeDefaults();
        b.look = vehicleModel("bike");
        kits::vehicle::buildBike(root, b);
    });
}

}  // namespace scenes
