/*
 * Drives a pedestrian's side of a fight while the component is enabled. onEnable takes the agent
 * over from the crowd walker, onFrame picks between chasing, striking and standing down by the
 * distance to the hero, and onDisable hands the agent back through calmDown. Die ends this for
 * good: mDead stops the frame logic and blocks the return to walking, and the delayed
 * disableObject removes the body.
 */
#include "game/world/pedestrians_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/world/pedestrians_damage.h"
#include "game/world/street_fight.h"
#include "kits/vehicle/walker_ai.h"

namespace game::world {

namespace {
constexpr float kGoneAfterDeath = 3;
}  // namespace

void pedestriansController::onCreate() {
    defineOperation("disableObject", [this] { disableObject(); });
}

void pedestriansController::onStart() {
    if (engine::GameObject* hero = world().findWithTag("Player")) Target = hero;
    // May be empty later, since the damage component destroys itself at death; onFrame then counts
    // the pedestrian as not healthy.
    mDamage = getComponent<pedestriansDamage>();
}

void pedestriansController::onEnable() {
    // Fighting, not strolling: the crowd walker lets go of the agent.
    if (auto* walker = getComponent<kits::vehicle::WalkerAI>()) walker->setEnabled(false);
    // onFrame turns the body toward the hero itself, and the agent's own steering would compete
    // with it.
    if (auto* agent = navAgent.get()) agent->setUpdateRotation(false);
    if (auto* damage = getComponent<pedestriansDamage>())
        showHealthBar(damage->HealthBar, gameObject(), true);
}

void pedestriansController::onDisable() {
    // A beaten pedestrian must not get its walker and agent back.
    if (!mDead) calmDown();
}

void pedestriansController::calmDown() {
    standDown(anim.get());
    setHitColliders(HitColliders, false);
    if (auto* damage = getComponent<pedestriansDamage>())
        showHealthBar(damage->HealthBar, gameObject(), false);
    auto* walker = getComponent<kits::vehicle::WalkerAI>();
    if (auto* agent = navAgent.get()) {
        agent->setUpdateRotation(true);
        // Back to a stroll, not the charge it fought at.
        if (walker) agent->setSpeed(walker->walkSpeed);
        agent->setStoppingDistance(0);
        // onFrame may have left the agent switched off, and the walker needs it running.
        if (!agent->enabled()) agent->setEnabled(true);
    }
    if (walker) walker->setEnabled(true);
}

void pedestriansController::onFrame() {
    if (mDead) return;
    auto* agent = navAgent.get();
    auto* a = anim.get();
    if (a && agent && a->hasParameter("Speed"))
        a->setFloat("Speed", agent->enabled() ? glm::length(agent->velocity()) : 0.0f);
    // Everything below needs the hero's position, so without him the blows, hit colliders and
    // chase are all stopped and the frame ends.
    if (!present(Target)) {
        holdBlows(a);
        setHitColliders(HitColliders, false);
        stopChasing(agent);
        return;
    }
    pedestriansDamage* damage = mDamage.get();
    if (damage && damage->enemyScaleUp) {
        setChargePace(agent);
        // Raises the striking range to the stand-down range, from 0.8 to 2 with the defaults. At
        // 1.5 it then strikes, at 2.5 it stands down and chases, and at exactly 2 it only holds
        // its blows.
        distanceFromEnemy = distanceFromPlayer;
    }
    const bool healthy = damage && damage->Health > 0;
    engine::GameObject* target = Target.get();
    const engine::Vec3 targetAt = target->transform().position();
    const float d = glm::distance(transform().position(), targetAt);

    if (d > distanceFromPlayer) {
        standDown(a);
        if (healthy) setAgentOn(agent, true);
    }
    if (d < distanceFromEnemy) {
        faceOnLevel(transform(), targetAt);
        faceOnLevel(target->transform(), transform().position());
        index_ = strike(world(), a, HitColliders);
    } else {
        holdBlows(a);
        setHitColliders(HitColliders, false);
    }
    // Comes after the striking branch so that it has the last word: a pedestrian without health
    // ends the frame with its agent and hit colliders off, even within range.
    if (!healthy) {
        standDown(a);
        setAgentOn(agent, false);
        setHitColliders(HitColliders, false);
    }
    // Tested again because the steps above may have switched the agent either way.
    if (agent && agent->enabled()) {
        faceOnLevel(transform(), targetAt);
        chase(*agent, targetAt);
    }
}

void pedestriansController::Die() {
    if (mDead) return;
    // Set before anything else is switched off, so a disable that follows does not run calmDown.
    mDead = true;
    fallDead(world(), anim.get());
    if (auto* a = anim.get(); a && a->hasParameter("Speed")) a->setFloat("Speed", 0);
    setAgentOn(navAgent.get(), false);
    if (auto* walker = getComponent<kits::vehicle::WalkerAI>()) walker->setEnabled(false);
    setHitColliders(HitColliders, false);
    invoke("disableObject", kGoneAfterDeath);
}

void pedestriansController::disableObject() {
    // The purse is placed from this transform, so it is dropped before the object is destroyed.
    dropPurse(world(), purseObject, transform());
    world().destroy(gameObject());
}

}  // namespace game::world
