/*
 * Keeps a pedestrian's health and decides when it fights. A blow accepted by onTriggerEnter goes
 * to EnemyHealth, which takes the damage and enables the controller, or ends the fight at zero.
 * onFrame does the reverse and disables the controller once the hero is far enough away.
 * enemyHealth is the gate between blows: it is open only while another hit may count.
 */
#include "game/world/pedestrians_damage.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/world/pedestrians_controller.h"
#include "game/world/street_fight.h"

namespace game::world {

using engine::GameObject;

namespace {
constexpr float kPedestrianHitCooldown = 1;
constexpr int kSoundChoices = 4;
}  // namespace

void pedestriansDamage::onCreate() {
    defineOperation("EnemyhealthDownFun", [this] { EnemyhealthDownFun(); });
}

pedestriansController* pedestriansDamage::fighting() {
    // Looked up on first use and kept, so callers need not wait for onStart.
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
    fillHealthBar(HealthBar, Health, MaxHealth);
    GameObject* target = Target.get();
    if (!target || !target->activeInHierarchy()) return;
    const float d = glm::distance(transform().position(), target->transform().position());
    if (d >= distanceFromPlayer) {
        // Disabling the controller triggers its onDisable, which puts the pedestrian back to
        // walking.
        if (auto* f = fighting(); f && f->enabled()) f->setEnabled(false);
        holdBlows(anim.get());
    } else if (Health > 0 && heroMayBeTurned()) {
        faceOnLevel(target->transform(), transform().position());
    }
}

void pedestriansDamage::onTriggerEnter(engine::physics::Collider& other) {
    if (!heroBlowLands(other, enemyHealth, Target)) return;
    // The gate is closed and its reopening scheduled before the damage is applied, so that a fatal
    // blow can cancel the reopening.
    enemyHealth = false;
    invoke("EnemyhealthDownFun", kPedestrianHitCooldown);
    EnemyHealth();
    if (gameObject().compareTag("Human") && getComponent<engine::audio::AudioSource>())
        playOneOf(world(), sounds, kSoundChoices);
}

void pedestriansDamage::EnemyHealth() {
    playHitEffect(gameObject(), Target.get());
    // With 60 health and 20 per blow, the third blow is fatal.
    if (HealthBar) Health -= hitDamage;
    pedestriansController* f = fighting();
    if (f && !f->enabled()) f->setEnabled(true);
    if (Health <= 0) {
        endFight(gameObject(), HealthBar);
        if (gameObject().compareTag("Human")) playSound(PlayerDead.get());
        enemyHealth = false;
        // Drops the pending EnemyhealthDownFun, which would open the gate again.
        cancelInvoke();
        world().destroy(*this);
        if (f) f->Die();
        return;
    }
    if (f)
        if (auto* a = f->anim.get()) a->setTrigger("Hit3");
}

}  // namespace game::world
