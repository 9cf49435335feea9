#pragma once
// FlyBehaviour: the hero's flight. This header holds the class-wide values the gameplay
// controllers use now; the flight behaviour itself comes with flight.

#include "engine/core/component.h"

namespace game::player {

class FlyBehaviour : public engine::Component {
  public:
    // The hero is flying.
    inline static bool fly = false;
    // Speed factor of flight sprinting: 2 while the stamina allows it, else 1.
    inline static float sprintFactor = 1;
};

}  // namespace game::player
