#pragma once
// The hero's water hose in the career scene: a nozzle in front of him with the jet that puts
// fires out and the spray a player sees, switched on by the controller for the fire levels
// (its waterParticles). The jet aims where the hero faces, a little upwards, so from a
// fire-rescue spot it arcs onto the flames.

namespace engine {
class World;
}
namespace game::flow {
class CareerGamePlayManager;
class Game_Controller;
}  // namespace game::flow

namespace scenes {

void buildHoseRig(engine::World& world, game::flow::CareerGamePlayManager& controller);
void buildHoseRig(engine::World& world, game::flow::Game_Controller& controller);

}  // namespace scenes
