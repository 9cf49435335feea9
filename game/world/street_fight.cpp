/*
 * Gives fighters their shared moves as free functions that take the animator, agent, limbs and
 * target as arguments. Nothing is remembered here between calls; the results live on those objects
 * and, for kills, in the career manager's counter. Calls that switch limbs come in pairs: strike
 * turns the boxes on, and they stay on until setHitColliders, standIdle or disableBoxColliders
 * turns them off. Several setters compare before writing, so they can be called every frame.
 */
#include "game/world/street_fight.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "game/flow/career_game_play_manager.h"
#include "game/player/move_behaviour.h"
#include "game/player/third_person_character.h"
#include "game/state/prefs.h"
#include "kits/vehicle/seat.h"

namespace game::world {

using engine::GameObject;
using engine::Vec3;

namespace {
// Near enough for a blow's spark to be seen.
constexpr float kHitEffectRange = 5;
constexpr int kSparkBurst = 14;
// How far the chased point moves before the path is planned again.
constexpr float kReplanDistance = 0.3f;
constexpr float kReplanHeight = 1.5f;
constexpr float kChargeStoppingDistance = 1;
constexpr float kChargeSpeed = 3.5f;
}  // namespace

// A tagged object with neither component and no children is returned itself, so null means only
// that nothing carries the tag.
GameObject* heroBody(engine::World& world) {
    GameObject* hero = world.findWithTag("Player");
    if (!hero) return nullptr;
    if (hero->getComponent<player::ThirdPersonCharacter>() ||
        hero->getComponent<player::MoveBehaviour>())
        return hero;
    const auto& children = hero->transform().children();
    return children.empty() ? hero : &children.front()->gameObject();
}

// Asks three sources in turn and stops at the first that reports a blow. The MoveBehaviour flags
// count only while that component is enabled; the character's flags count either way.
bool heroStriking(const GameObject& body) {
    const auto* character = body.getComponentInParent<player::ThirdPersonCharacter>();
    if (character && (character->Kick || character->Punch)) return true;
    const auto* behaviour = body.getComponentInParent<player::MoveBehaviour>();
    if (behaviour && behaviour->enabled() && (behaviour->Kick || behaviour->Punch)) return true;
    // A blow keeps its number on the animator until it has played out.
    const auto* animator = body.getComponentInParent<engine::anim::Animator>();
    // Each parameter is read only after hasParameter confirms it, so an animator that has just one
    // of the two can still answer.
    return animator && animator->enabled() &&
           ((animator->hasParameter("Kick") && animator->getInteger("Kick") != 0) ||
            (animator->hasParameter("Punch") && animator->getInteger("Punch") != 0));
}

bool heroMayBeTurned() {
    return !player::ThirdPersonCharacter::checkMovement && !kits::vehicle::CarSeat::inCar &&
           !kits::vehicle::BikeSeat::onBike;
}

// A hero hidden through a parent object also counts as absent, because the test is on the whole
// hierarchy and not on the object's own switch.
bool present(const engine::Ref<GameObject>& target) {
    const GameObject* t = target.get();
    return t && !t->destroyed() && t->activeInHierarchy();
}

// Empty references and limbs without a box collider are skipped, so a partly filled list works.
void setHitColliders(const std::vector<engine::Ref<GameObject>>& limbs, bool on) {
    for (const auto& limb : limbs)
        if (GameObject* o = limb.get())
            if (auto* box = o->getComponent<engine::physics::BoxCollider>())
                if (box->enabled() != on) box->setEnabled(on);
}

void standDown(engine::anim::Animator* anim) {
    if (!anim) return;
    anim->setBool("Run", false);
    anim->setBool("Fight", false);
    anim->setBool("Kick", false);
}

void runAtTarget(engine::anim::Animator* anim) {
    if (!anim) return;
    anim->setBool("Run", true);
    anim->setBool("Fight", false);
    anim->setBool("Kick", false);
}

void holdBlows(engine::anim::Animator* anim) {
    if (!anim) return;
    anim->setBool("Fight", false);
    anim->setBool("Kick", false);
}

int strike(engine::World& world, engine::anim::Animator* anim,
           const std::vector<engine::Ref<GameObject>>& limbs) {
    // The upper bound is exclusive, so the pick is 0 or 1 and exactly one of Fight and Kick
    // becomes true: 0 gives the punch, 1 the kick. Each call picks again, so a caller that strikes
    // every frame may change blows between frames.
    const int blow = world.random().range(0, 2);
    if (anim) {
        anim->setBool("Run", false);
        anim->setBool("Fight", blow == 0);
        anim->setBool("Kick", blow == 1);
    }
    setHitColliders(limbs, true);
    return blow;
}

void fallDead(engine::World& world, engine::anim::Animator* anim) {
    if (!anim) return;
    world.log().info("Dead");
    anim->setTrigger("Dead");
    // Clears the running and striking flags along with the trigger, so that none of them stays set
    // to pull the animator out of the fall.
    standDown(anim);
}

void setAgentOn(engine::nav::NavMeshAgent* agent, bool on) {
    if (agent && agent->enabled() != on) agent->setEnabled(on);
}

void haltBeaten(engine::anim::Animator* anim, engine::nav::NavMeshAgent* agent) {
    if (anim) {
        anim->setBool("Run", false);
        anim->setBool("Fight", false);
    }
    setAgentOn(agent, false);
}

void setChargePace(engine::nav::NavMeshAgent* agent) {
    if (!agent) return;
    if (agent->stoppingDistance() != kChargeStoppingDistance)
        agent->setStoppingDistance(kChargeStoppingDistance);
    if (agent->speed() != kChargeSpeed) agent->setSpeed(kChargeSpeed);
}

void stopChasing(engine::nav::NavMeshAgent* agent) {
    // The enabled test comes first, so a switched-off agent is not asked about its path or told to
    // drop it.
    if (agent && agent->enabled() && agent->hasPath()) agent->resetPath();
}

void standIdle(engine::anim::Animator* anim, engine::nav::NavMeshAgent* agent,
               const std::vector<engine::Ref<GameObject>>& limbs) {
    standDown(anim);
    setHitColliders(limbs, false);
    stopChasing(agent);
}

void chase(engine::nav::NavMeshAgent& agent, const Vec3& point) {
    // Compares with the agent's destination, not with last frame's point, so slow drift adds up
    // until it forces a new plan. A shift of 0.2 on both x and z gives 0.08, under 0.09, and keeps
    // the path; 0.4 on x alone gives 0.16 and replans. Height has its own, looser limit of 1.5. A
    // pending path counts as a path, otherwise each frame would restart a request still being
    // worked out.
    if (agent.hasPath() || agent.pathPending()) {
        const Vec3 d = agent.destination() - point;
        if (d.x * d.x + d.z * d.z < kReplanDistance * kReplanDistance &&
            std::abs(d.y) < kReplanHeight)
            return;
    }
    agent.setDestination(point);
}

void faceOnLevel(engine::Transform& self, const Vec3& point) {
    const Vec3 at = self.position();
    // Taking the height from self keeps the body upright: from y = 0 toward a point at y = 2, it
    // looks at y = 0 and does not tilt.
    const Vec3 level(point.x, at.y, point.z);
    // The squared length is tested against 1e-6, a distance of about 0.001, because a look
    // direction of zero length has no heading.
    const Vec3 d = level - at;
    // Standing on the point: any heading is as good, keep the current one.
    if (glm::dot(d, d) < 1e-6f) return;
    self.lookAt(level);
}

void playHitEffect(GameObject& self, const GameObject* target) {
    if (!target) return;
    if (glm::distance(self.transform().position(), target->transform().position()) >=
        kHitEffectRange)
        return;
    if (auto* effect = self.getComponentInChildren<engine::fx::ParticleSystem>()) {
        effect->play();
        // A spark that does not stream of its own still bursts once.
        if (effect->emissionRate() <= 0) effect->emit(kSparkBurst);
    }
}

void fillHealthBar(const engine::Ref<GameObject>& bar, float health, float maxHealth) {
    if (GameObject* o = bar.get()) {
        // Health 30 of 120 gives 0.25, and -10 gives 0 instead of a mirrored bar. A maximum of
        // zero or less also gives 0, which avoids the division.
        const float fill = maxHealth > 0 ? std::max(health, 0.0f) / maxHealth : 0.0f;
        o->transform().setLocalScale(Vec3(fill, 1, 1));
    }
}

bool heroBlowLands(const engine::physics::Collider& other, bool open,
                   const engine::Ref<GameObject>& hero) {
    // The tag is tested before the hero's state, so contact with anything but a striking limb ends
    // here without searching his components.
    if (!open || !other.gameObject().compareTag("PlayerHand")) return false;
    const GameObject* body = hero.get();
    return body && heroStriking(*body);
}

void playSound(GameObject* object) {
    if (object)
        if (auto* source = object->getComponent<engine::audio::AudioSource>()) source->play();
}

int pickUpTo(engine::World& world, std::size_t count, int choices) {
    // With 5 entries and 3 choices the index is 0 to 2; with 2 entries it is 0 or 1. With none the
    // random source is not touched.
    const int n = std::min(choices, static_cast<int>(count));
    return n > 0 ? world.random().range(0, n) : -1;
}

void playOneOf(engine::World& world, const std::vector<engine::Ref<GameObject>>& sounds,
               int choices) {
    if (const int i = pickUpTo(world, sounds.size(), choices); i >= 0)
        playSound(sounds[static_cast<std::size_t>(i)].get());
}

// Covers every box found, not only the listed limbs. A later strike would switch the limb boxes on
// again, so the fighter must have stopped striking before this is called.
void disableBoxColliders(GameObject& self) {
    for (auto* box : self.getComponentsInChildren<engine::physics::BoxCollider>(true))
        box->setEnabled(false);
}

void showHealthBar(const engine::Ref<GameObject>& bar, GameObject& self, bool on) {
    GameObject* o = bar.get();
    if (!o) return;
    engine::Transform* parent = o->transform().parent();
    // When the bar hangs directly on the character, its parent is the character itself, and hiding
    // that would take the whole fighter out of the scene; then only the bar is switched.
    GameObject* frame = parent && &parent->gameObject() != &self ? &parent->gameObject() : o;
    if (frame->activeSelf() != on) frame->setActive(on);
}

void endFight(GameObject& self, const engine::Ref<GameObject>& bar) {
    disableBoxColliders(self);
    showHealthBar(bar, self, false);
}

void dropPurse(engine::World& world, const std::string& purse, const engine::Transform& at) {
    if (!purse.empty()) world.templates().create(purse, at.position(), at.rotation());
}

void countKill(engine::World& world) {
    // Free roam counts its own kills with its controller; until that controller is in the
    // scene there is nobody to tell.
    if (world.prefs().getInt(state::prefs::kCareerMode) != state::prefs::kCareerModeOn) return;
    // The count goes up before the manager is looked for, so a kill is kept even when no manager
    // is present, and EnemyCheck already sees the new number.
    ++flow::CareerGamePlayManager::enemycount;
    if (auto* career = flow::CareerGamePlayManager::instance.get()) career->EnemyCheck();
}

}  // namespace game::world
