#pragma once
// What a vehicle looks like: a model from an asset file dressed onto a vehicle the builders
// made. The model's body nodes hang under the vehicle; its wheel nodes (named "Wheel...")
// go onto the vehicle's drawn-wheel objects, matched to the physics wheels by position and
// scaled to their radius, so they spin with the wheel speed and the front ones steer.
//
// A model that could not be read is the cache's placeholder: its magenta box stands in for
// the body and plain cylinders for the wheels, so the vehicle still reads as one while the
// missing file shows.

#include <filesystem>

namespace engine {
class GameObject;
}
namespace engine::assets {
struct Model;
}

namespace kits::vehicle {

struct VehicleBuild;

void dressVehicle(engine::GameObject& root, const engine::assets::Model& model,
                  const VehicleBuild& build);
// Reads the model through the process's asset cache (a log line and the placeholder when the
// file is missing or broken), then dresses.
void dressVehicle(engine::GameObject& root, const std::filesystem::path& modelFile,
                  const VehicleBuild& build);

}  // namespace kits::vehicle
