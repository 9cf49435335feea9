#pragma once
// The career scene's interface: the gameplay canvas (bars, counters, the control HUD and the
// statement panel) and the outcome panels, each object named after the controller field that
// refers to it and each button after the operation its click calls.

namespace engine {
class World;
}
namespace game::flow {
class CareerGamePlayManager;
class Game_Controller;
class Statement;
}  // namespace game::flow

namespace scenes {

void buildCareerHud(engine::World& world, game::flow::CareerGamePlayManager& controller,
                    game::flow::Statement& statement);
// The same interface for the free-roam scene's controller.
void buildFreeModeHud(engine::World& world, game::flow::Game_Controller& controller,
                      game::flow::Statement& statement);

}  // namespace scenes
