#pragma once
// The career scene's popups on the gameplay canvas: the "+N" coins of a money pickup (the
// FloatingPoint pool, beside the coin counter, each text hiding itself a moment after it
// shows) and the numbers of fire put out where the hose's water hits (PointOnWorldf).

#include "engine/core/component.h"

namespace engine {
class World;
}
namespace game::flow {
class CareerGamePlayManager;
class Game_Controller;
}  // namespace game::flow

namespace scenes {

// Hides its object `seconds` after each time it is shown: what clears a coin popup.
class HideAfterShown : public engine::Component {
  public:
    explicit HideAfterShown(float seconds) : mSeconds(seconds) {}
    void onEnable() override;

  private:
    float mSeconds;
};

void buildFloatingPopups(engine::World& world, game::flow::CareerGamePlayManager& controller);
void buildFloatingPopups(engine::World& world, game::flow::Game_Controller& controller);

}  // namespace scenes
