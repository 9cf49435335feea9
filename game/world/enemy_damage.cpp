#include "game/world/enemy_damage.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/world/enemy_controller.h"
#include "game/world/robber_scrip.h"
#include "game/world/street_fight.h"

namespace game::world {

using engine::GameObject;

namespace {
constexpr double kHitCooldown = 1;
constexpr int kEnemySoundChoices = 4;
constexpr int kVoiceChoices = 3;

void playSource(const engine::Ref<GameObject>& object) {
    if (GameObject* o = object.get())
        if (auto* source = o->getComponent<engine::audio::AudioSource>()) source->play();
}

// A random entry among the first `choices` of a list (fewer when the list is short).
template <class List>
int pick(engine::World& world, const List& list, int choices) {
    const int n = std::min(choices, static_cast<int>(list.size()));
    return n > 0 ? world.random().range(0, n) : -1;
}
}  // namespace

void EnemyDamage::onStart() {
    Target = heroBody(world());
    Health = MaxHealth;
    enemyScaleUp = true;
    enemyHealth = true;
}

void EnemyDamage::onFrame() {
    if (GameObject* bar = HealthBar.get()) {
        const float fill = MaxHealth > 0 ? std::max(Health, 0.0f) / MaxHealth : 0.0f;
        bar->transform().setLocalScale(engine::Vec3(fill, 1, 1));
    }
}

void EnemyDamage::onTriggerEnter(engine::physics::Collider& other) {
    if (!enemyHealth || !other.gameObject().compareTag("PlayerHand")) return;
    const GameObject* target = Target.get();
    if (!target || !heroStriking(*target)) return;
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
        const int i = pick(world(), clips, kVoiceChoices);
        GameObject* voice = EnemyHitSound.get();
        auto* source = voice ? voice->getComponent<engine::audio::AudioSource>() : nullptr;
        if (i < 0 || !source) return;
        source->setClip(clips[static_cast<std::size_t>(i)]);
        source->play();
    } else if (kind == "Enemy") {
        if (const int i = pick(world(), sounds, kEnemySoundChoices); i >= 0)
            playSource(sounds[static_cast<std::size_t>(i)]);
    }
}

void EnemyDamage::playDeathSound() {
    const std::string& kind = gameObject().tag();
    if (kind == "Allien")
        playSource(AlienDead);
    else if (kind == "Zombie")
        playSource(ZombieDead);
    else if (kind == "Enemy")
        playSource(PlayerDead);
}

void EnemyDamage::EnemyHealth() {
    playHitEffect(gameObject(), Target.get());
    if (HealthBar) Health -= hitDamage;
    if (Health > 0) {
        flinch();
        return;
    }
    die();
}

void EnemyDamage::flinch() {
    engine::anim::Animator* a = nullptr;
    if (auto* fighter = getComponent<EnemyController>())
        a = fighter->anim.get();
    else if (auto* robber = getComponent<robberScrip>())
        a = robber->anim.get();
    if (a) a->setTrigger("Hit3");
}

void EnemyDamage::die() {
    disableBoxColliders(gameObject());
    showHealthBar(HealthBar, gameObject(), false);
    playDeathSound();
    enemyHealth = false;
    stopAllSequences();
    world().destroy(*this);
    if (auto* fighter = getComponent<EnemyController>())
        fighter->Die();
    else if (auto* robber = getComponent<robberScrip>())
        robber->Die();
}

}  // namespace game::world
