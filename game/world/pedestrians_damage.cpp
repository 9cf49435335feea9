#include "game/world/pedestrians_damage.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/world/pedestrians_controller.h"
#include "game/world/street_fight.h"

namespace game::world {

using engine::GameObject;

namespace {
constexpr float kHitCooldown = 1;
constexpr int kSoundChoices = 4;

void playSource(GameObject* o) {
    if (o)
        if (auto* source = o->getComponent<engine::audio::AudioSource>()) source->play();
}
}  // namespace

void pedestriansDamage::onCreate() {
    defineOperation("EnemyhealthDownFun", [this] { EnemyhealthDownFun(); });
}

pedestriansController* pedestriansDamage::fighting() {
    if (!mFighting) mFighting = getComponent<pedestriansController>();
    return mFighting.get();
}

void pedestriansDamage::onStart() {
    Target = heroBody(world());
    Health = MaxHealth;
    enemyScaleUp = true;
    enemyHealth = true;
}

void pedestriansDamage::onFrame() {
    if (GameObject* bar = HealthBar.get()) {
        const float fill = MaxHealth > 0 ? std::max(Health, 0.0f) / MaxHealth : 0.0f;
        bar->transform().setLocalScale(engine::Vec3(fill, 1, 1));
    }
    GameObject* target = Target.get();
    if (!target || !target->activeInHierarchy()) return;
    const float d = glm::distance(transform().position(), target->transform().position());
    if (d >= distanceFromPlayer) {
        if (auto* f = fighting(); f && f->enabled()) f->setEnabled(false);
        if (auto* a = anim.get()) {
            a->setBool("Fight", false);
            a->setBool("Kick", false);
        }
    } else if (Health > 0 && heroMayBeTurned()) {
        faceOnLevel(target->transform(), transform().position());
    }
}

void pedestriansDamage::onTriggerEnter(engine::physics::Collider& other) {
    if (!enemyHealth || !other.gameObject().compareTag("PlayerHand")) return;
    const GameObject* target = Target.get();
    if (!target || !heroStriking(*target)) return;
    enemyHealth = false;
    invoke("EnemyhealthDownFun", kHitCooldown);
    EnemyHealth();
    if (gameObject().compareTag("Human") && getComponent<engine::audio::AudioSource>()) {
        const int n = std::min(kSoundChoices, static_cast<int>(sounds.size()));
        if (n > 0) playSource(sounds[static_cast<std::size_t>(world().random().range(0, n))].get());
    }
}

void pedestriansDamage::EnemyHealth() {
    playHitEffect(gameObject(), Target.get());
    if (HealthBar) Health -= hitDamage;
    pedestriansController* f = fighting();
    if (f && !f->enabled()) f->setEnabled(true);
    if (Health <= 0) {
        disableBoxColliders(gameObject());
        showHealthBar(HealthBar, gameObject(), false);
        if (gameObject().compareTag("Human")) playSource(PlayerDead.get());
        enemyHealth = false;
        cancelInvoke();
        world().destroy(*this);
        if (f) f->Die();
        return;
    }
    if (f)
        if (auto* a = f->anim.get()) a->setTrigger("Hit3");
}

}  // namespace game::world
