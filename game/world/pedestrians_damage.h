#pragma once
// pedestriansDamage: the health of a passer-by (tag "Human"). A blow of the hero's
// ("PlayerHand" while he strikes) costs `hitDamage`, at most once a second, and turns the
// pedestrian hostile: its pedestriansController comes on and fights back. Once the hero is
// `distanceFromPlayer` away the pedestrian calms down and walks on. At zero health it cries
// out, this component leaves and the controller's Die drops the purse.
//
// Each pedestrian keeps its own health, so beating one leaves the others as they were.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::anim {
class Animator;
}

namespace game::world {

class pedestriansController;

class pedestriansDamage : public engine::Component {
  public:
    float MaxHealth = 60;
    float hitDamage = 20;
    // Its horizontal scale shows health; without a bar the pedestrian takes no damage.
    engine::Ref<engine::GameObject> HealthBar;
    // The hero's body, found at start.
    engine::Ref<engine::GameObject> Target;
    engine::Ref<engine::GameObject> PlayerDead;  // the death cry
    bool enemyScaleUp = false;
    std::vector<engine::Ref<engine::GameObject>> sounds;  // hit sounds, 4 or more
    // Within this the pedestrian may stay hostile.
    float distanceFromPlayer = 6;
    engine::Ref<engine::anim::Animator> anim;
    bool enemyHealth = false;
    float Health = 0;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(engine::physics::Collider& other) override;

    void EnemyHealth();
    void EnemyhealthDownFun() { enemyHealth = true; }

  private:
    pedestriansController* fighting();
    engine::Ref<pedestriansController> mFighting;
};

}  // namespace game::world
