#pragma once
// The hero's behaviour rig: the walking and flight behaviours on the behaviour manager, next
// to the ground rig on the same hero. The rig starts asleep (manager and walking disabled,
// the ground rig in charge); the flight toggle wakes it for flight and puts it back to sleep
// when flight ends. The manager's animator must carry the parameters of
// data/anim/hero_behaviour.json: "Speed", "Jump", "Grounded", "Fly", "Kick", "Punch",
// "Dead" and "Hitme".

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game::player {

// Adds MoveBehaviour and FlyBehaviour (or takes the ones already there) to a hero that has
// a kits::behaviour::BehaviourManager, a RigidBody, a CapsuleCollider and an Animator, wires
// the manager to those parts, subscribes both behaviours and makes walking the default.
// A hero missing one of the parts is left as it was, with an error in the log naming it.
void installBehaviourRig(engine::GameObject& hero);

// Writes the class-wide `checkSprint` of the controller of the current mode ("CareerMode"
// 1: the career controller, else the free-mode one).
void setActiveCheckSprint(engine::World& world, bool sprinting);
// The class-wide `checkSprint` of the controller of the current mode, as last written.
bool activeCheckSprint(engine::World& world);

}  // namespace game::player
