#pragma once
// ExtinguishableParticleSystem: a fire the hose puts out. This header holds the class-wide
// value the gameplay controllers use now; the fire itself comes with fire and hose.

#include "engine/core/component.h"

namespace game::world {

class ExtinguishableParticleSystem : public engine::Component {
  public:
    // Fire left in the level, 0..100; drives the fire bar.
    inline static float RemainingFire = 0;
};

}  // namespace game::world
