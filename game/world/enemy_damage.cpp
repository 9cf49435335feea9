/*
 * Turns the hero's blows into lost health and ends in a flinch or in death. A blow that lands
 * closes the `enemyHealth` gate, starts the timer that opens it again and then lowers `Health`. At
 * zero, `die` shuts the gate for good and passes the death on to whichever controller sits on the
 * same object.
 */
#include "game/world/enemy_damage.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/world/enemy_controller.h"
#include "game/world/robber_scrip.h"
#include "game/world/street_fight.h"

namespace game::world {

using engine::GameObject;

namespace {
constexpr double kHitCooldown = 1;
constexpr int kEnemySoundChoices = 4;
constexpr int kVoiceChoices = 3;
}  // namespace

void EnemyDamage::onStart() {
    Target = heroBody(world());
    Health = MaxHealth;
    // `EnemyController` reads this flag to set its charging pace and attack distance.
    enemyScaleUp = true;
    enemyHealth = true;
}

void EnemyDamage::onFrame() {
    fillHealthBar(HealthBar, Health, MaxHealth);
}

void EnemyDamage::onTriggerEnter(engine::physics::Collider& other) {
    if (!heroBlowLands(other, enemyHealth, Target)) return;
    // The gate closes before anything else, so a second fist arriving in the same second is
    // refused. The timer must start before `EnemyHealth`: a deadly blow stops all sequences there,
    // and a timer started later would open the gate again.
    enemyHealth = false;
    startSequence(EnemyhealthDownFun());
    EnemyHealth();
    playHitSound();
}

engine::Sequence EnemyDamage::EnemyhealthDownFun() {
    co_await engine::wait::seconds(kHitCooldown);
    enemyHealth = true;
}

void EnemyDamage::playHitSound() {
    const std::string& kind = gameObject().tag();
    if (kind == "Allien" || kind == "Zombie") {
        if (!getComponent<engine::audio::AudioSource>()) return;
        const auto& clips = kind == "Allien" ? Aliensounds : Zombiesounds;
        const int i = pickUpTo(world(), clips.size(), kVoiceChoices);
        GameObject* voice = EnemyHitSound.get();
        auto* source = voice ? voice->getComponent<engine::audio::AudioSource>() : nullptr;
        // A negative index means there is no clip to play.
        if (i < 0 || !source) return;
        source->setClip(clips[static_cast<std::size_t>(i)]);
        source->play();
    } else if (kind == "Enemy") {
        playOneOf(world(), sounds, kEnemySoundChoices);
    }
}

void EnemyDamage::playDeathSound() {
    const std::string& kind = gameObject().tag();
    if (kind == "Allien")
        playSound(AlienDead.get());
    else if (kind == "Zombie")
        playSound(ZombieDead.get());
    else if (kind == "Enemy")
        playSound(PlayerDead.get());
}

void EnemyDamage::EnemyHealth() {
    playHitEffect(gameObject(), Target.get());
    // With 100 health and 25 a hit, the fourth blow brings it to 0 and kills.
    if (HealthBar) Health -= hitDamage;
    if (Health > 0) {
        flinch();
        return;
    }
    die();
}

void EnemyDamage::flinch() {
    engine::anim::Animator* a = nullptr;
    // The animator belongs to the controller, so an object with neither kind does not flinch.
    if (auto* fighter = getComponent<EnemyController>())
        a = fighter->anim.get();
    else if (auto* robber = getComponent<robberScrip>())
        a = robber->anim.get();
    if (a) a->setTrigger("Hit3");
}

void EnemyDamage::die() {
    endFight(gameObject(), HealthBar);
    playDeathSound();
    enemyHealth = false;
    // Ends a cooldown still running from an earlier blow, which would otherwise set `enemyHealth`
    // back to true.
    stopAllSequences();
    world().destroy(*this);
    if (auto* fighter = getComponent<EnemyController>())
        fighter->Die();
    else if (auto* robber = getComponent<robberScrip>())
        robber->Die();
}

}  // namespace game::world
