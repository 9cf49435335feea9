#pragma once
// The street population of a gameplay scene: the traffic manager with its limits and
// templates (the traffic vehicles, crowd walkers dressed like the passers-by, a boat), the
// holders the spawned traffic and crowd hang under, and the spawner, which follows the hero or
// the vehicle he drives. Limits, spawn rate and distances come from data/traffic/traffic.json.

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kits::vehicle {
class TrafficManager;
}

namespace game::world {
class CreateAI;
}

namespace scenes {

inline constexpr const char* kTrafficFile = "traffic/traffic.json";

struct TrafficPopulation {
    kits::vehicle::TrafficManager* manager = nullptr;
    game::world::CreateAI* spawner = nullptr;
};

// Crowd walker templates are named "Walker0", "Walker1", ...; the boat is "Boat".
TrafficPopulation buildTrafficPopulation(engine::World& world, engine::GameObject& hero,
                                         engine::GameObject& cameraRig);

}  // namespace scenes
