#pragma once
// The game's vehicles as the city shows them: the model files under data/assets/vehicles/
// (made by tools/assetgen) and templates of traffic cars and the bike that use them.

#include <filesystem>
#include <string_view>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kits::vehicle {
struct VehicleBuild;
}

namespace scenes {

// data/assets/vehicles/<name>.glb
std::filesystem::path vehicleModel(std::string_view name);

// Dresses a built vehicle in the model `name` ("police_car", "saloon", "hatchback", "van",
// "bike"); a missing or broken file shows the magenta placeholder and logs one line.
void dressVehicle(engine::GameObject& vehicle, std::string_view name,
                  const kits::vehicle::VehicleBuild& build);

// Traffic templates "Saloon", "Hatchback", "Van" and "Bike", each a dressed traffic vehicle.
void defineVehicleTemplates(engine::World& world);

}  // namespace scenes
