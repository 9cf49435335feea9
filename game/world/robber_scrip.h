#pragma once
// robberScrip: a mission robber. Hostile from the start, it runs after its target wherever the
// hero is and punches or kicks him within `distanceFromPlayer`. It takes the hero's blows
// through EnemyDamage; beaten, it falls, and 3 s later drops its purse, loses its screen
// marker, leaves the scene and is counted by the mission controller (countEnemies).

#include <string>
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

class robberScrip : public engine::Component, public Defeatable {
  public:
    // Template dropped where the robber fell; empty: nothing.
    std::string purseObject;
    std::vector<engine::Ref<engine::GameObject>> HitColliders;
    engine::Ref<engine::GameObject> Target;
    engine::Ref<engine::nav::NavMeshAgent> navAgent;
    engine::Ref<engine::anim::Animator> anim;
    float distanceFromEnemy = 0.8f;
    float distanceFromPlayer = 2;
    int index_ = 0;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    void Die();
    void disableObject();
    bool defeated() const override { return mDead; }

  private:
    engine::Ref<EnemyDamage> mDamage;
    bool mDead = false;
};

}  // namespace game::world
