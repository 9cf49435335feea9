#pragma once
// EnemyController: a street enemy ("Enemy", "Zombie" or "Allien") that chases its target over
// the navigation mesh once it comes within `distanceFromPlayer`, and punches ("Fight") or
// kicks ("Kick") it within `distanceFromEnemy`, its striking limbs switched on only while it
// attacks. Its EnemyDamage takes the hero's blows; at zero health Die plays the fall, stops
// the fighter, counts the kill with the mission controller and removes the fighter 5 s later.
//
// What stays true: a fighter whose target is gone or switched off stops and idles, and a dead
// fighter strikes no more.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/world/defeatable.h"
#include "game/world/enemy_damage.h"

namespace engine::nav {
class NavMeshAgent;
}
namespace engine::anim {
class Animator;
}

namespace game::world {

class EnemyController : public engine::Component, public Defeatable {
  public:
    std::vector<engine::Ref<engine::GameObject>> HitColliders;
    engine::Ref<engine::GameObject> Target;
    engine::Ref<engine::nav::NavMeshAgent> navAgent;
    engine::Ref<engine::anim::Animator> anim;
    float distanceFromEnemy = 0.8f;  // attack distance
    float distanceFromPlayer = 15;   // chase radius
    int levelindex = 0;
    int index_ = 0;  // 0 punch, 1 kick

    void onStart() override;
    void onFrame() override;

    void Die();
    bool defeated() const override { return mDead; }

  private:
    float distanceToTarget() const;
    bool healthy(const EnemyDamage* damage) const;

    // Found at start; empty once the fighter is beaten.
    engine::Ref<EnemyDamage> mDamage;
    bool mDead = false;
};

}  // namespace game::world
