#pragma once
// EnemyDamage: the health of an enemy fighter or a robber. The hero's fists and feet (colliders
// tagged "PlayerHand") entering the fighter's trigger volume while he strikes take `hitDamage`
// off, at most once a second; the fighter flinches ("Hit3") and cries out in its kind's voice
// (tag "Enemy", "Zombie" or "Allien"). At zero it falls silent for good: its limbs stop
// striking, it plays its death sound, this component leaves, and the fighter's controller
// (EnemyController, or robberScrip for a robber) dies.
//
// Each fighter keeps its own health: every fighter starts at its own MaxHealth and only its
// own hits lower it, so one death leaves the others fighting at full strength.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace game::world {

class EnemyDamage : public engine::Component {
  public:
    float MaxHealth = 100;
    float hitDamage = 25;
    // The bar over the fighter; its horizontal scale shows health. Without one the fighter
    // takes no damage and only flinches.
    engine::Ref<engine::GameObject> HealthBar;
    // The hero's body, found at start.
    engine::Ref<engine::GameObject> Target;
    engine::Ref<engine::GameObject> EnemyHitSound;  // voice of "Zombie" and "Allien" hits
    engine::Ref<engine::GameObject> ZombieDead;
    engine::Ref<engine::GameObject> AlienDead;
    engine::Ref<engine::GameObject> PlayerDead;  // the "Enemy" death cry
    bool enemyScaleUp = false;
    std::vector<engine::Ref<engine::GameObject>> sounds;  // "Enemy" hit sounds, 4 or more
    std::vector<engine::audio::ClipPtr> Zombiesounds;     // 3 or more
    std::vector<engine::audio::ClipPtr> Aliensounds;      // 3 or more
    // A hit can be taken; false during the second after one.
    bool enemyHealth = false;
    float Health = 0;

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(engine::physics::Collider& other) override;

    void EnemyHealth();

  private:
    engine::Sequence EnemyhealthDownFun();
    void playHitSound();
    void playDeathSound();
    void flinch();
    void die();
};

}  // namespace game::world
