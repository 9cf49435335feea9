/*
 * Turns the touch of an enemy's hand into one blow: HealthDown closes, PlayerHealth plays the
 * reaction and lowers the bar, and a timed healthDownFun opens the flag again. When the bar first
 * runs empty, die passes the death to the rig in use. Later blows still play their effects but
 * cannot kill again.
 */
#include "game/player/player_damage.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "game/flow/mission_controller.h"
#include "game/player/move_behaviour.h"
#include "game/player/third_person_character.h"

namespace game::player {

namespace {
constexpr float kBlowDamage = 0.05f;
// Times both the next accepted blow and the end of the hit reaction.
constexpr float kCooldown = 1.5f;
constexpr int kSoundChoices = 4;
}  // namespace

void PlayerDamage::onCreate() {
    defineOperation("healthDownFun", [this] { healthDownFun(); });
    defineOperation("StopHitme", [this] { StopHitme(); });
}

void PlayerDamage::onStart() {
    HealthDown = true;
    death = true;
}

void PlayerDamage::onTriggerEnter(engine::physics::Collider& other) {
    if (!HealthDown || !other.gameObject().compareTag("EnemyHand")) return;
    HealthDown = false;
    PlayerHealth();
    invoke("healthDownFun", kCooldown);
}

void PlayerDamage::healthDownFun() {
    HealthDown = true;
}

void PlayerDamage::StopHitme() {
    if (getComponent<MoveBehaviour>())
        if (auto* anim = getComponent<engine::anim::Animator>()) anim->setBool("Hitme", false);
}

void PlayerDamage::PlayerHealth() {
    if (getComponent<MoveBehaviour>())
        if (auto* anim = getComponent<engine::anim::Animator>()) anim->setBool("Hitme", true);
    invoke("StopHitme", kCooldown);

    const int pick = world().random().range(0, kSoundChoices);
    // The draw ignores the list's length, so with fewer than four sounds some blows are silent.
    if (pick < static_cast<int>(sounds.size()))
        if (engine::GameObject* s = sounds[static_cast<std::size_t>(pick)].get())
            if (auto* source = s->getComponent<engine::audio::AudioSource>()) source->play();

    engine::fx::ParticleSystem* effect = hitEffect.get();
    if (!effect) effect = gameObject().getComponentInChildren<engine::fx::ParticleSystem>();
    if (effect) effect->play();

    flow::MissionController* controller = flow::activeController(world());
    engine::ui::Image* bar = controller ? controller->healthBar.get() : nullptr;
    // Without a controller or bar the blow is seen and heard but costs no health.
    if (!bar) return;
    bar->setFillAmount(bar->fillAmount() - kBlowDamage);
    // death is true while the hero lives. From a fill of 1, about twenty blows of 0.05 get here.
    if (death && bar->fillAmount() <= 0) {
        die();
        death = false;
    }
}

void PlayerDamage::die() {
    // The rig in charge dies: the ground rig on foot, the behaviour rig in flight.
    auto* ground = getComponent<ThirdPersonCharacter>();
    if (ground && ground->isActiveAndEnabled()) {
        ground->die();
        return;
    }
    if (auto* move = getComponent<MoveBehaviour>()) move->die();
}

}  // namespace game::player
