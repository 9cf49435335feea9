#pragma once
// What every street fighter (enemy fighter, robber, pedestrian) does the same way: finding the
// hero's body, telling whether the hero is striking, its poses and blows, switching its
// striking limbs, driving its agent, facing its target on the level, its health bar, hit and
// death sounds, the hit effect, the purse it drops and the kill report to the mission
// controller.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine
namespace engine::nav {
class NavMeshAgent;
}
namespace engine::anim {
class Animator;
}
namespace engine::physics {
class Collider;
}

namespace game::world {

// The hero's body: the object tagged "Player" when it carries the character component
// itself, else its first child. Null when there is no hero.
engine::GameObject* heroBody(engine::World& world);

// The hero (its body object) is throwing a punch or a kick: the button is held, or a blow he
// started is still playing, so a tapped blow lands when the fist arrives.
bool heroStriking(const engine::GameObject& body);

// The hero may be turned toward an attacker: he is not steering himself and sits in no car
// or on no bike.
bool heroMayBeTurned();

// A target to chase: set, not destroyed and active in the scene.
bool present(const engine::Ref<engine::GameObject>& target);

// Switches the box trigger on each striking limb.
void setHitColliders(const std::vector<engine::Ref<engine::GameObject>>& limbs, bool on);

// The fighter's poses on its animator (null: no animator, nothing to pose).
// Stands: not running, not punching ("Fight"), not kicking.
void standDown(engine::anim::Animator* anim);
// Runs at its target, no blow thrown.
void runAtTarget(engine::anim::Animator* anim);
// Holds its punch and kick; running or standing stays as it is.
void holdBlows(engine::anim::Animator* anim);
// Throws a punch or a kick, picked with the world's random source, and switches its striking
// limbs on. Returns 0 for a punch, 1 for a kick.
int strike(engine::World& world, engine::anim::Animator* anim,
           const std::vector<engine::Ref<engine::GameObject>>& limbs);
// Plays the fall ("Dead") and stands down.
void fallDead(engine::World& world, engine::anim::Animator* anim);

// Beaten but not yet fallen: it stops running and punching and stands where it is (its kick
// is left as it is).
void haltBeaten(engine::anim::Animator* anim, engine::nav::NavMeshAgent* agent);

// Switches the fighter's agent on or off (null: no agent).
void setAgentOn(engine::nav::NavMeshAgent* agent, bool on);
// A provoked fighter closes in at a run and stops a metre short.
void setChargePace(engine::nav::NavMeshAgent* agent);
// Drops the path the agent is walking, if it is walking one.
void stopChasing(engine::nav::NavMeshAgent* agent);
// With nobody to fight: stands, strikes no more and stops where it is.
void standIdle(engine::anim::Animator* anim, engine::nav::NavMeshAgent* agent,
               const std::vector<engine::Ref<engine::GameObject>>& limbs);

// Sends the agent after `point`; a point that has not moved since the last request keeps
// the path already planned.
void chase(engine::nav::NavMeshAgent& agent, const engine::Vec3& point);

// Turns `self` toward `point` taken at its own height.
void faceOnLevel(engine::Transform& self, const engine::Vec3& point);

// Plays the first particle effect among `self`'s children when `self` is within 5 units of
// `target`.
void playHitEffect(engine::GameObject& self, const engine::GameObject* target);

// Scales the bar across to the share of health left (none without a bar).
void fillHealthBar(const engine::Ref<engine::GameObject>& bar, float health, float maxHealth);

// One of the hero's fists or feet (`other`) reached the fighter while he strikes and the
// fighter may take a hit now (`open`).
bool heroBlowLands(const engine::physics::Collider& other, bool open,
                   const engine::Ref<engine::GameObject>& hero);

// Plays the sound source on `object`, if it has one.
void playSound(engine::GameObject* object);

// A random index among the first `choices` of `count` entries (fewer when there are fewer);
// -1 when there are none.
int pickUpTo(engine::World& world, std::size_t count, int choices);

// Plays one of the first `choices` sound objects, picked at random.
void playOneOf(engine::World& world, const std::vector<engine::Ref<engine::GameObject>>& sounds,
               int choices);

// Disables every box collider on `self` and its children: a beaten fighter strikes no more.
void disableBoxColliders(engine::GameObject& self);

// Shows or hides a character's bar with its frame (the bar's parent, when that is not the
// character itself).
void showHealthBar(const engine::Ref<engine::GameObject>& bar, engine::GameObject& self, bool on);

// A beaten fighter gives and takes no more blows, and its bar goes.
void endFight(engine::GameObject& self, const engine::Ref<engine::GameObject>& bar);

// Leaves the `purse` template (empty: nothing) where the fighter lies.
void dropPurse(engine::World& world, const std::string& purse, const engine::Transform& at);

// An enemy fighter died: one more kill for the controller of the current mode, which declares
// success once the level's count is reached.
void countKill(engine::World& world);

}  // namespace game::world
