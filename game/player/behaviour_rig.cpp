/*
 * Sets up the walking and flight behaviours on a hero, and routes the sprint flag to the
 * controller of the current game mode. Installation checks for the needed parts, wires them to the
 * manager, subscribes both behaviours and leaves the rig asleep until a flight starts.
 */
#include "game/player/behaviour_rig.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/game_controller.h"
#include "game/player/fly_behaviour.h"
#include "game/player/move_behaviour.h"
#include "game/state/prefs.h"
#include "kits/behaviour/behaviour_manager.h"

namespace game::player {

namespace {

// The free-mode controller may not keep a sprint flag; then there is nothing to report to.
template <class Controller>
void writeCheckSprint(bool sprinting) {
    // Decided at compile time: for a controller without the member the assignment is dropped. This
    // works only because Controller is a template parameter; with a fixed type the missing member
    // would be a compile error.
    if constexpr (requires { Controller::checkSprint = true; }) Controller::checkSprint = sprinting;
}

template <class Controller>
bool readCheckSprint() {
    if constexpr (requires { bool(Controller::checkSprint); })
        return Controller::checkSprint;
    else
        return false;
}

// Reusing a present component keeps its settings and prevents a second copy when the rig is
// installed again.
template <class T>
T& takeOrAdd(engine::GameObject& hero) {
    if (T* t = hero.getComponent<T>()) return *t;
    return hero.addComponent<T>();
}

}  // namespace

void setActiveCheckSprint(engine::World& world, bool sprinting) {
    if (state::prefs::isCareerMode(world.prefs()))
        writeCheckSprint<flow::CareerGamePlayManager>(sprinting);
    else
        writeCheckSprint<flow::Game_Controller>(sprinting);
}

bool activeCheckSprint(engine::World& world) {
    if (state::prefs::isCareerMode(world.prefs()))
        return readCheckSprint<flow::CareerGamePlayManager>();
    return readCheckSprint<flow::Game_Controller>();
}

void installBehaviourRig(engine::GameObject& hero) {
    auto* manager = hero.getComponent<kits::behaviour::BehaviourManager>();
    auto* body = hero.getComponent<engine::physics::RigidBody>();
    auto* capsule = hero.getComponent<engine::physics::CapsuleCollider>();
    auto* animator = hero.getComponent<engine::anim::Animator>();
    // Gathers every missing part before giving up, so one log line can read "RigidBody, Animator".
    // Nothing on the hero has been changed by then.
    std::string missing;
    const auto need = [&missing](const void* part, const char* name) {
        if (part) return;
        missing += missing.empty() ? "" : ", ";
        missing += name;
    };
    need(manager, "BehaviourManager");
    need(body, "RigidBody");
    need(capsule, "CapsuleCollider");
    need(animator, "Animator");
    if (!missing.empty()) {
        hero.world().log().error(
            "Behaviour rig on {}: the hero has no {}; the rig is not installed", hero.name(),
            missing);
        return;
    }

    manager->setRigidBody(body);
    manager->setCapsule(capsule);
    manager->setAnimator(animator);

    MoveBehaviour& move = takeOrAdd<MoveBehaviour>(hero);
    FlyBehaviour& fly = takeOrAdd<FlyBehaviour>(hero);
    // Walking becomes the default only if the manager accepted its subscription.
    if (manager->subscribe(&move)) manager->registerDefaultBehaviour(move.behaviourCode());
    manager->subscribe(&fly);

    // On the ground the ground rig is in charge; the flight toggle wakes the rig.
    manager->setEnabled(false);
    move.setEnabled(false);
    // Flight stays enabled while the manager sleeps, because its onFrame watches the fly button
    // and so wakes the rig.
    fly.setEnabled(true);
}

}  // namespace game::player
