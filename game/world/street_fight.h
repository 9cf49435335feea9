#pragma once
// What every street fighter (enemy fighter, robber, pedestrian) does the same way: finding the
// hero's body, telling whether the hero is striking, switching its striking limbs, facing its
// target on the level, the hit effect and the kill report to the mission controller.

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

// Sends the agent after `point`; a point that has not moved since the last request keeps
// the path already planned.
void chase(engine::nav::NavMeshAgent& agent, const engine::Vec3& point);

// Turns `self` toward `point` taken at its own height.
void faceOnLevel(engine::Transform& self, const engine::Vec3& point);

// Plays the first particle effect among `self`'s children when `self` is within 5 units of
// `target`.
void playHitEffect(engine::GameObject& self, const engine::GameObject* target);

// Disables every box collider on `self` and its children: a beaten fighter strikes no more.
void disableBoxColliders(engine::GameObject& self);

// Shows or hides a character's bar with its frame (the bar's parent, when that is not the
// character itself).
void showHealthBar(const engine::Ref<engine::GameObject>& bar, engine::GameObject& self, bool on);

// An enemy fighter died: one more kill for the controller of the current mode, which declares
// success once the level's count is reached.
void countKill(engine::World& world);

}  // namespace game::world
