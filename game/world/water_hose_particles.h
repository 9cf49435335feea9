#pragma once
// WaterHoseParticles: on each water jet of the hose. Every particle of its jet that hits
// something sends "Extinguish" to what it hit (a fire puts itself out a little; anything else
// ignores it) and pushes a physics body it hit along the water's velocity.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine::audio {
class AudioSource;
}
namespace engine::fx {
class ParticleSystem;
}

namespace game::world {

class WaterHoseParticles : public engine::Component {
  public:
    // Game time of the last hit at least 0.2 s after the one before.
    inline static float lastSoundTime = 0;
    // World position of the object the water hit last: where fire popups appear.
    inline static engine::Vec3 position{0};

    float Counter = 4;
    // Impulse per hit, as a factor of the water's velocity.
    float force = 1;
    // The hissing sound, found on the same object.
    engine::Ref<engine::audio::AudioSource> ExtingushSound;

    void onStart() override;
    void onParticleCollision(const engine::fx::ParticleCollision& hit) override;

  private:
    engine::Ref<engine::fx::ParticleSystem> mSystem;
};

}  // namespace game::world
