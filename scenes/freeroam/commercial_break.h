#pragma once
// The free-roam commercial break: its countdown over the gameplay interface and the panel
// that holds the game until the player continues.

namespace engine {
class World;
}
namespace game::flow {
class Game_Controller;
}

namespace scenes {

void buildCommercialBreak(engine::World& world, game::flow::Game_Controller& controller,
                          float intervalSeconds);

}  // namespace scenes
