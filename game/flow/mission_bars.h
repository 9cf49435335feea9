#pragma once
// The two bars both gameplay controllers keep alike: stamina, drained by a held sprint and
// refilled at rest, and the fire bar, showing what is left of the fire being fought.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
}
namespace game::player {
class FlyBehaviour;
}

namespace game::flow {

// One frame of the stamina bar. Sprinting drains it at 0.3 a second; the step that empties it
// ends the sprint (and the flight boost of `flight`, when there is one) and returns true. At
// rest it refills at 0.1 a second, and from a fifth the sprint and the boost come back.
bool stepStamina(engine::ui::Image& bar, bool sprinting, float dt, player::FlyBehaviour* flight);

// The fire bar over the share of the fire still burning; hidden while no fire burns.
void showFireBar(const engine::Ref<engine::GameObject>& fireObject,
                 const engine::Ref<engine::ui::Image>& fireBar);

}  // namespace game::flow
