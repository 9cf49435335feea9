#pragma once
// pedestriansController: a passer-by fighting back. It stays switched off while the pedestrian
// walks the pavement (its crowd walker, WalkerAI, walks it then); its pedestriansDamage
// switches it on at the hero's first blow and off when he walks away. While on it goes for
// the hero and punches or kicks him within `distanceFromPlayer`, turning him toward itself.
// Beaten, it falls and 3 s later leaves its purse where it lay and is gone. Nobody counts a
// pedestrian's death.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/world/defeatable.h"
#include "game/world/pedestrians_damage.h"

namespace engine::nav {
class NavMeshAgent;
}
namespace engine::anim {
class Animator;
}

namespace game::world {

class pedestriansController : public engine::Component, public Defeatable {
  public:
    // Template dropped where it fell; empty: nothing.
    std::string purseObject;
    std::vector<engine::Ref<engine::GameObject>> HitColliders;
    // The hero, found at start.
    engine::Ref<engine::GameObject> Target;
    engine::Ref<engine::nav::NavMeshAgent> navAgent;
    engine::Ref<engine::anim::Animator> anim;
    float distanceFromEnemy = 0.8f;
    float distanceFromPlayer = 2;
    int index_ = 0;

    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

    void Die();
    void disableObject();
    bool defeated() const override { return mDead; }
    // Fighting back now (switched on and not beaten).
    bool hostile() const { return isActiveAndEnabled() && !mDead; }

  private:
    void calmDown();

    engine::Ref<pedestriansDamage> mDamage;
    bool mDead = false;
};

}  // namespace game::world
