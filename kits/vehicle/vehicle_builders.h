#pragma once
// Builders of the kit's standard pieces, for templates, scenes, tests and benchmarks: a car,
// a bike, a crowd walker and a path of nodes. Each builds on an object the caller made (a
// template factory's root), so `templates().define("Taxi", [](GameObject& r) { buildCar(r); })`
// gives a traffic car template.
//
// A vehicle's origin is the middle of its chassis box; its wheels hang below, so the chassis
// rides clear of the ground. It is tagged "Vehicle", and carries an entry volume (a trigger
// a little larger than the chassis), its seat, its physics controller and, for traffic, an
// AI-vehicle component and a distance despawner.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace kits::vehicle {

class PathNode;

struct VehicleBuild {
    engine::Vec3 size{1.8f, 0.9f, 4.2f};  // chassis box
    float mass = 1200;
    float wheelRadius = 0.36f;
    bool traffic = true;       // an AI vehicle, traffic-driven
    bool despawner = true;     // removed when far and unseen
    bool engineSound = false;  // an audio source with the "engine_hum" clip
    bool wheelObjects = false;
    // Model file of its looks (vehicle_look.h); empty: nothing drawn.
    std::filesystem::path look{};
};

void buildCar(engine::GameObject& root, const VehicleBuild& build = {});
// A bike's defaults: a narrow, light chassis on two wheels in a line.
VehicleBuild bikeDefaults();
void buildBike(engine::GameObject& root, const VehicleBuild& build = bikeDefaults());

struct WalkerBuild {
    float height = 1.8f;
    float radius = 0.3f;
    float walkSpeed = 1.4f;
    float wanderRadius = 30;
    bool despawner = true;
};
// A walker stands on its origin (its feet) and is tagged "Human".
void buildWalker(engine::GameObject& root, const WalkerBuild& build = {});

struct PathLayout {
    bool closed = true;  // the last node links back to the first
    float laneWidth = 3.5f;
    std::string mode = "TwoWay";
    float nodeRadius = 1;  // each node's trigger sphere; 0: none
    int layer = 0;
    std::string name = "PathNode";
    engine::Transform* parent = nullptr;
};
// Nodes at `points`, linked in order.
std::vector<PathNode*> layPath(engine::World& world, std::span<const engine::Vec3> points,
                               const PathLayout& layout = {});

}  // namespace kits::vehicle
