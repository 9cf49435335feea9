#include "game/world/robber_scrip.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/flow/mission_controller.h"
#include "game/world/enemy_damage.h"
#include "game/world/street_fight.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/walker_ai.h"

namespace game::world {

namespace {
constexpr float kStoppingDistance = 1;
constexpr float kChaseSpeed = 3.5f;
constexpr float kGoneAfterDeath = 3;
}  // namespace

void robberScrip::onCreate() {
    defineOperation("disableObject", [this] { disableObject(); });
}

void robberScrip::onStart() {
    // Left empty in the scene: the hero.
    if (!Target) Target = heroBody(world());
    mDamage = getComponent<EnemyDamage>();
    if (auto* agent = navAgent.get()) agent->setUpdateRotation(false);
}

void robberScrip::setAgent(bool on) {
    if (auto* agent = navAgent.get(); agent && agent->enabled() != on) agent->setEnabled(on);
}

void robberScrip::idle() {
    if (auto* a = anim.get()) {
        a->setBool("Run", false);
        a->setBool("Fight", false);
        a->setBool("Kick", false);
    }
    setHitColliders(HitColliders, false);
    if (auto* agent = navAgent.get(); agent && agent->enabled() && agent->hasPath())
        agent->resetPath();
}

void robberScrip::onFrame() {
    if (mDead) return;
    if (!present(Target)) {
        idle();
        return;
    }
    EnemyDamage* damage = mDamage.get();
    auto* agent = navAgent.get();
    auto* a = anim.get();
    if (damage && damage->enemyScaleUp) {
        if (agent) {
            if (agent->stoppingDistance() != kStoppingDistance)
                agent->setStoppingDistance(kStoppingDistance);
            if (agent->speed() != kChaseSpeed) agent->setSpeed(kChaseSpeed);
        }
        distanceFromEnemy = distanceFromPlayer;
    }
    const bool healthy = !damage || damage->Health > 0;
    engine::GameObject* target = Target.get();
    const engine::Vec3 targetAt = target->transform().position();
    const float d = glm::distance(transform().position(), targetAt);

    if (d > distanceFromPlayer) {
        if (a) {
            a->setBool("Run", true);
            a->setBool("Fight", false);
            a->setBool("Kick", false);
        }
        if (damage && healthy) setAgent(true);
    }
    if (d < distanceFromEnemy) {
        faceOnLevel(transform(), targetAt);
        if (heroMayBeTurned()) faceOnLevel(target->transform(), transform().position());
        index_ = world().random().range(0, 2);
        if (a) {
            a->setBool("Run", false);
            a->setBool("Fight", index_ == 0);
            a->setBool("Kick", index_ == 1);
        }
        setHitColliders(HitColliders, true);
    } else {
        if (a) {
            a->setBool("Fight", false);
            a->setBool("Kick", false);
        }
        setHitColliders(HitColliders, false);
    }
    if (!healthy) {
        if (a) {
            a->setBool("Run", false);
            a->setBool("Fight", false);
        }
        setAgent(false);
    }
    if (agent && agent->enabled()) {
        // It runs at its target, facing the way it runs until it is close enough to strike.
        if (d >= distanceFromEnemy) faceOnLevel(transform(), targetAt);
        chase(*agent, targetAt);
    }
}

void robberScrip::Die() {
    if (mDead) return;
    mDead = true;
    if (auto* a = anim.get()) {
        world().log().info("Dead");
        a->setTrigger("Dead");
        a->setBool("Run", false);
        a->setBool("Fight", false);
        a->setBool("Kick", false);
    }
    setAgent(false);
    if (auto* walker = getComponent<kits::vehicle::WalkerAI>()) walker->setEnabled(false);
    setHitColliders(HitColliders, false);
    invoke("disableObject", kGoneAfterDeath);
}

void robberScrip::disableObject() {
    if (!purseObject.empty())
        world().templates().create(purseObject, transform().position(), transform().rotation());
    if (auto* marker = getComponent<kits::markers::ScreenMarker>()) marker->hide();
    gameObject().setActive(false);
    if (auto* controller = flow::activeController(world())) controller->countEnemies();
}

}  // namespace game::world
