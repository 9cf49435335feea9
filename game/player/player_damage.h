#pragma once
// PlayerDamage: on the hero, it turns enemy blows into lost health. The hero's health is the
// fill of the current controller's health bar; each accepted blow from a collider tagged
// "EnemyHand" takes 0.05 with a hit reaction, a hit sound and a hit effect, and the first
// empty bar kills the hero through the rig he is using.
//
// What stays true:
// - At most one blow counts per 1.5 s.
// - The hero dies once per scene: one death, one failure.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/world/defeatable.h"

namespace engine::fx {
class ParticleSystem;
}

namespace game::player {

class PlayerDamage : public engine::Component, public world::Defeatable {
  public:
    // ---- state ----
    // A blow can be accepted.
    bool HealthDown = true;
    // Death not yet reported.
    bool death = true;

    // ---- scene data ----
    // Hit-sound objects, each with an audio source; one of the first four plays per blow.
    std::vector<engine::Ref<engine::GameObject>> sounds;
    // The hit effect; when empty, the first particle system of the hero or his children.
    engine::Ref<engine::fx::ParticleSystem> hitEffect;

    void onCreate() override;
    void onStart() override;
    void onTriggerEnter(engine::physics::Collider& other) override;

    void healthDownFun();
    void StopHitme();
    void PlayerHealth();

    bool defeated() const override { return !death; }

  private:
    void die();
};

}  // namespace game::player
