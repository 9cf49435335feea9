#pragma once
// Hose: the hero's water hose, on its nozzle. While the hose button is held the jet speeds up
// towards full power; let go, it falls back to rest speed and stops spraying just above it.
// The "1" key shows or hides the visible jet without stopping the water.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::fx {
class ParticleSystem;
}

namespace game::world {

class Hose : public engine::Component {
  public:
    // The hose button is held; set by the controllers' Hosingtrue and Hosingfalse.
    inline static bool Hosing = false;
    // Water is hitting a fire while the hose button is held.
    inline static bool iscolliding = false;

    // Jet speed while the button is held, and at rest.
    float maxPower = 20;
    float minPower = 5;
    // How fast the jet follows its target speed.
    float changeSpeed = 5;
    // The water jets.
    std::vector<engine::Ref<engine::fx::ParticleSystem>> hoseWaterSystems;
    // The visible jet, shown and hidden by the "1" key.
    engine::Ref<engine::fx::ParticleSystem> systemRenderer;
    // Current jet speed.
    float m_Power = 5;

    void onStart() override;
    void onFrame() override;
};

}  // namespace game::world
