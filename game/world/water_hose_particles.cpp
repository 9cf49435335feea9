/*
 * Turns every particle hit of its own jet into a hiss, a push on the body and an "Extinguish"
 * message, then records where the struck object stands. The recorded time and position are static,
 * so all jets write to the same pair and the latest hit wins.
 */
#include "game/world/water_hose_particles.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/fx/particle_collision.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace game::world {

void WaterHoseParticles::onStart() {
    mSystem = getComponent<engine::fx::ParticleSystem>();
    if (!ExtingushSound) ExtingushSound = getComponent<engine::audio::AudioSource>();
    if (!mSystem)
        world().log().warn("WaterHoseParticles on '{}': no particle system; the water hits nothing",
                           gameObject().name());
}

void WaterHoseParticles::onParticleCollision(const engine::fx::ParticleCollision& hit) {
    // The same hook hears particles of other systems that hit this object: only our own jet
    // counts.
    if (!mSystem || hit.system != mSystem.get() || !hit.other) return;
    // Hits arrive particle by particle; starting the sound on each would keep cutting it back to
    // its beginning.
    if (auto* sound = ExtingushSound.get(); sound && !sound->isPlaying()) sound->play();

    const float now = static_cast<float>(world().time().time);
    if (now > lastSoundTime + 0.2f) lastSoundTime = now;
    if (hit.collider)
        if (auto* body = hit.collider->attachedRigidbody())
            body->addForce(hit.velocity * force, engine::physics::ForceMode::Impulse);
    // Held as a reference because the message may destroy the object; it is tested again before
    // its position is read.
    engine::Ref<engine::GameObject> other(hit.other);
    other->sendMessage("Extinguish");
    if (other) position = other->transform().position();
}

}  // namespace game::world
