#include "game/world/enemy_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/state/global_script.h"
#include "game/state/prefs.h"
#include "game/world/enemy_damage.h"
#include "game/world/street_fight.h"

namespace game::world {

namespace {
constexpr float kAttackDistance = 3;
// The stolen item's guards close right in before they strike. Their agents stop a metre short
// of the hero, so they must strike from there, or their blows never land.
constexpr float kGuardAttackDistance = 1.5f;
constexpr int kGuardLevel = 5;
constexpr float kRemoveAfterDeath = 5;
}  // namespace

void EnemyController::onStart() {
    // Left empty in the scene: the hero.
    if (!Target) Target = heroBody(world());
    mDamage = getComponent<EnemyDamage>();
    levelindex = world().prefs().getInt(state::prefs::kCareerLevel);
    // It turns to face whom it fights; the agent only moves it.
    if (auto* agent = navAgent.get()) agent->setUpdateRotation(false);
}

float EnemyController::distanceToTarget() const {
    return glm::distance(transform().position(), Target->transform().position());
}

bool EnemyController::healthy(const EnemyDamage* damage) const {
    return !damage || damage->Health > 0;
}

void EnemyController::onFrame() {
    if (mDead) return;
    if (!present(Target)) {
        standIdle(anim.get(), navAgent.get(), HitColliders);
        return;
    }
    EnemyDamage* damage = mDamage.get();
    auto* agent = navAgent.get();
    auto* a = anim.get();
    if (damage && damage->enemyScaleUp) {
        setChargePace(agent);
        distanceFromEnemy = kAttackDistance;
        if (state::Global_Script::CurrLevelPlay == kGuardLevel || levelindex == kGuardLevel)
            distanceFromEnemy = kGuardAttackDistance;
    }
    // The bar over its head says the fighter is up and may move.
    const bool mayMove = damage && damage->HealthBar;
    const engine::Vec3 targetAt = Target->transform().position();
    const float d = distanceToTarget();

    if (d > distanceFromPlayer) {
        standDown(a);
        if (mayMove) setAgentOn(agent, false);
    }
    if (d > distanceFromEnemy && d < distanceFromPlayer) {
        faceOnLevel(transform(), targetAt);
        runAtTarget(a);
        if (mayMove) setAgentOn(agent, true);
    }
    if (d < distanceFromEnemy) {
        faceOnLevel(transform(), targetAt);
        index_ = strike(world(), a, HitColliders);
    } else {
        holdBlows(a);
        setHitColliders(HitColliders, false);
    }
    if (!healthy(damage)) haltBeaten(a, agent);
    if (agent && agent->enabled()) chase(*agent, targetAt);
}

void EnemyController::Die() {
    if (mDead) return;
    mDead = true;
    fallDead(world(), anim.get());
    setAgentOn(navAgent.get(), false);
    setHitColliders(HitColliders, false);
    world().destroy(gameObject(), kRemoveAfterDeath);
    countKill(world());
}

}  // namespace game::world
