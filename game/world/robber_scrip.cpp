/*
 * Drives the robber frame by frame from its distance to the target: it runs when far, strikes when
 * near, and in between only holds its blows while an enabled agent keeps closing in. Health at
 * zero halts it within the same frame, but the fall itself waits for Die. Die sets mDead, which
 * ends the frame logic, and schedules disableObject for the purse, the marker and the mission
 * count.
 */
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
constexpr float kRobberGoneAfterDeath = 3;
}  // namespace

void robberScrip::onCreate() {
    defineOperation("disableObject", [this] { disableObject(); });
}

void robberScrip::onStart() {
    // Left empty in the scene: the hero.
    if (!Target) Target = heroBody(world());
    mDamage = getComponent<EnemyDamage>();
    // The heading is set by faceOnLevel in onFrame; an agent that also turned the body would work
    // against it.
    if (auto* agent = navAgent.get()) agent->setUpdateRotation(false);
}

void robberScrip::onFrame() {
    if (mDead) return;
    if (!present(Target)) {
        standIdle(anim.get(), navAgent.get(), HitColliders);
        return;
    }
    EnemyDamage* damage = mDamage.get();
    auto* agent = navAgent.get();
    auto* a = anim.get();
    // Once scaled up, the striking range grows to the running range: with the defaults it goes
    // from 0.8 to 2, and nothing in this class sets it back.
    if (damage && damage->enemyScaleUp) {
        setChargePace(agent);
        distanceFromEnemy = distanceFromPlayer;
    }
    const bool healthy = !damage || damage->Health > 0;
    engine::GameObject* target = Target.get();
    const engine::Vec3 targetAt = target->transform().position();
    const float d = glm::distance(transform().position(), targetAt);

    // At the default ranges, d = 3 sets Run here and the holdBlows below leaves it set; d = 1.5
    // changes neither Run nor the agent's switch.
    if (d > distanceFromPlayer) {
        runAtTarget(a);
        if (damage && healthy) setAgentOn(agent, true);
    }
    if (d < distanceFromEnemy) {
        faceOnLevel(transform(), targetAt);
        if (heroMayBeTurned()) faceOnLevel(target->transform(), transform().position());
        index_ = strike(world(), a, HitColliders);
    } else {
        holdBlows(a);
        setHitColliders(HitColliders, false);
    }
    // Comes after the pose choice so that it overrides a run or punch just set, and before the
    // agent test so that a beaten robber gets no new destination.
    if (!healthy) haltBeaten(a, agent);
    if (agent && agent->enabled()) {
        // It runs at its target, facing the way it runs until it is close enough to strike.
        if (d >= distanceFromEnemy) faceOnLevel(transform(), targetAt);
        chase(*agent, targetAt);
    }
}

void robberScrip::Die() {
    // A second call must not schedule another disableObject, which would drop a second purse and
    // count the robber twice.
    if (mDead) return;
    mDead = true;
    fallDead(world(), anim.get());
    setAgentOn(navAgent.get(), false);
    if (auto* walker = getComponent<kits::vehicle::WalkerAI>()) walker->setEnabled(false);
    setHitColliders(HitColliders, false);
    invoke("disableObject", kRobberGoneAfterDeath);
}

void robberScrip::disableObject() {
    dropPurse(world(), purseObject, transform());
    if (auto* marker = getComponent<kits::markers::ScreenMarker>()) marker->hide();
    gameObject().setActive(false);
    if (auto* controller = flow::activeController(world())) controller->countEnemies();
}

}  // namespace game::world
