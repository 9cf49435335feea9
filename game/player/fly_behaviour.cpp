/*
 * Flies the hero: a button or a "checkFly" message toggles flight, and each physics step turns the
 * stick into a turn and a push relative to the camera. Taking off registers with the behaviour
 * manager, swaps gravity and drag, hides playerCom and wakes the manager and walking behaviour;
 * landing undoes this. The frame update also notices when another behaviour has taken over and
 * gives the ground settings back. The body's drag from before take-off is held until then, so
 * taking off and restoring belong in pairs.
 */
#include "game/player/fly_behaviour.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/physics_world.h"
#include "game/player/behaviour_rig.h"
#include "game/player/move_behaviour.h"
#include "game/state/accessibility.h"
#include "kits/behaviour/behaviour_manager.h"
#include "kits/behaviour/orbit_camera.h"

namespace game::player {

using engine::Vec3;
namespace physics = engine::physics;

namespace {

// The stick counts as pushed beyond this. Compared in double precision, so a stick that
// reads exactly 0.2 in single precision (a hair above 0.2) counts as pushed.
constexpr double kCruiseThreshold = 0.2;

bool pushed(float axis) {
    return std::abs(static_cast<double>(axis)) > kCruiseThreshold;
}

}  // namespace

FlyBehaviour::FlyBehaviour()
    : GenericBehaviour("FlyBehaviour"),
      mFlyBool(engine::anim::Animator::stringToHash("Fly")),
      mFlyPositionBool(engine::anim::Animator::stringToHash("FlyPosition")) {}

void FlyBehaviour::onCreate() {
    // The controllers end a flight by message.
    defineOperation("checkFly", [this] { checkFly(); });
}

void FlyBehaviour::onStart() {
    mCapsule = getComponent<physics::CapsuleCollider>();
    mJoystick = &world().ensureSystem<engine::input::VirtualControls>();
    // Subscribes itself as well, so flight does not depend on installBehaviourRig having done it.
    if (auto* m = behaviourManager())
        m->subscribe(this);
    else
        world().log().error("FlyBehaviour on {}: no behaviour manager on the hero; it cannot fly",
                            gameObject().name());
}

void FlyBehaviour::onFrame() {
    auto* m = behaviourManager();
    // Toggled, a tap takes off and the next lands; held, he flies while the button is down.
    bool asked = false;
    if (mJoystick) {
        if (state::readAccessibility(world()).fly == state::PressMode::Toggle)
            asked = mJoystick->buttonPressed(flyButton);
        else
            asked =
                fly ? mJoystick->buttonReleased(flyButton) : mJoystick->buttonPressed(flyButton);
    }
    // A press during an override or while the default behaviour is locked is dropped, not
    // remembered for later.
    if (m && asked && !m->isOverriding() && !m->getTempLockStatus(m->defaultBehaviourCode()))
        checkFly();

    // Unlike endFlight, this leaves the manager and the walking behaviour enabled, since the
    // behaviour that took over runs on that manager.
    if (fly && !(m && m->isCurrentBehaviour(behaviourCode()))) {
        // Another behaviour has taken over: no flight, so the hero must not float.
        fly = false;
        restoreGround();
        if (m) m->unregisterBehaviour(behaviourCode());
    }

    if (!m) return;
    if (engine::anim::Animator* anim = m->animator()) {
        // Set after the toggle and the takeover check, so the animator gets this frame's final
        // state. "FlyPosition" is optional and written only if the animator has it.
        anim->setBool(mFlyBool, fly);
        if (anim->hasParameter(mFlyPositionBool))
            anim->setBool(mFlyPositionBool, fly && checkFlyPosition);
    }
}

// ---- the toggle ----

void FlyBehaviour::checkFly() {
    // Flipped before the work is done; startFlight sets it back to false if the manager refuses.
    fly = !fly;
    if (auto* m = behaviourManager()) m->unlockTempBehaviour(m->defaultBehaviourCode());
    // Whatever jump was going on is over: its lock, frictions and parameter go with it.
    if (auto* move = getComponent<MoveBehaviour>()) move->cancelJump();
    if (fly)
        startFlight();
    else
        endFlight();
}

void FlyBehaviour::startFlight() {
    auto* m = behaviourManager();
    // Asked before anything physical changes, so a refusal leaves gravity, drag and playerCom with
    // nothing to undo.
    if (!m || !m->subscribe(this) || !m->registerBehaviour(behaviourCode())) {
        world().log().warn("FlyBehaviour on {}: {}; the hero stays on the ground",
                           gameObject().name(),
                           m ? "the behaviour manager refused flight" : "no behaviour manager");
        fly = false;
        return;
    }
    if (physics::RigidBody* b = body()) {
        b->setUseGravity(false);
        // The ground drag is recorded only when none is held; otherwise a repeated start would
        // record flyDrag as the ground value and landing would keep it.
        if (!mDragHeld) mGroundDrag = b->drag();
        mDragHeld = true;
        b->setDrag(flyDrag);
    }
    if (engine::GameObject* com = playerCom.get()) {
        // Hiding an object that contains the hero would switch him off along with it, so that case
        // is only logged.
        if (com == &gameObject() || transform().isChildOf(com->transform()))
            world().log().warn(
                "FlyBehaviour on {}: playerCom {} holds the hero himself; it stays shown",
                gameObject().name(), com->name());
        else
            com->setActive(false);
    }
    m->setEnabled(true);
    if (auto* move = getComponent<MoveBehaviour>()) move->setEnabled(true);
}

// Gravity, drag and capsule are put right first, then flight leaves the manager, and last the rig
// goes back to sleep.
void FlyBehaviour::endFlight() {
    restoreGround();
    if (auto* m = behaviourManager()) {
        m->unregisterBehaviour(behaviourCode());
        m->setEnabled(false);
    }
    if (auto* move = getComponent<MoveBehaviour>()) move->setEnabled(false);
}

// Shared by a normal landing and a takeover, and works without a manager. Drag is written only
// while a ground value is held, so a second call leaves it alone.
void FlyBehaviour::restoreGround() {
    if (physics::RigidBody* b = body()) {
        b->setUseGravity(true);
        if (mDragHeld) b->setDrag(mGroundDrag);
    }
    mDragHeld = false;
    setCapsuleAxis(kUpright);
    checkFlyPosition = false;
    if (auto* m = behaviourManager())
        if (kits::behaviour::OrbitCamera* orbit = m->orbitCamera()) {
            orbit->resetTargetOffsets();
            // The wider flight pitch would otherwise stay on the ground camera.
            orbit->resetMaxVerticalAngle();
        }
    // Repeats the test from startFlight, so only an object that flight may have hidden is shown
    // again.
    if (engine::GameObject* com = playerCom.get())
        if (com != &gameObject() && !transform().isChildOf(com->transform())) com->setActive(true);
}

// ---- flying ----

void FlyBehaviour::localPhysicsStep() {
    auto* m = behaviourManager();
    if (!m) return;
    if (kits::behaviour::OrbitCamera* orbit = m->orbitCamera())
        orbit->setMaxVerticalAngle(flyMaxVerticalAngle);

    const Vec3 direction = rotating(m->h(), m->v());
    const bool sprinting = m->isSprinting();
    // The direction is not normalised, so half a push gives half the force. With flySpeed 4 and
    // sprintFactor 2, a full push gives 400, or 800 when sprinting.
    if (physics::RigidBody* b = body(); b && glm::dot(direction, direction) > 0)
        b->addForce(direction * flySpeed * 100.0f * (sprinting ? sprintFactor : 1.0f),
                    physics::ForceMode::Acceleration);
    // A sprintFactor of 1 or less adds no speed, so it is not reported as sprinting.
    setActiveCheckSprint(world(), sprintFactor > 1 && sprinting);
}

// Turns the hero towards the stick's direction and returns that direction for the push. It uses
// the manager unchecked, so the caller must have made sure there is one. Forward keeps the
// camera's pitch, so pushing ahead while looking up climbs.
Vec3 FlyBehaviour::rotating(float h, float v) {
    auto* m = behaviourManager();
    physics::RigidBody* b = body();
    engine::Transform& self = b ? b->transform() : transform();
    engine::Transform* cam = m->playerCamera();

    Vec3 forward = cam ? cam->forward() : self.forward();
    // A zero vector cannot be normalised and would spread invalid numbers into the rotation and
    // the force.
    if (glm::dot(forward, forward) < 1e-8f) forward = engine::axis::forward;
    forward = glm::normalize(forward);
    // Unit length whatever the pitch, so the stick strafes as hard looking up as level.
    Vec3 right(forward.z, 0, -forward.x);
    // Looking straight up or down, forward has no level part to derive right from, so the camera's
    // own right is flattened and used, and failing that a fixed axis.
    if (glm::dot(right, right) < 1e-8f) {
        right = cam ? cam->right() : self.right();
        right.y = 0;
    }
    right = glm::dot(right, right) < 1e-8f ? engine::axis::right : glm::normalize(right);
    const Vec3 direction = forward * v + right * h;

    // A zero direction gives no heading to look along, so the hero then keeps his rotation. Each
    // step covers only the turnSmoothing share of the remaining turn, which eases it.
    if (m->isMoving() && glm::dot(direction, direction) > 0) {
        const engine::Quat from = b ? b->rotation() : self.rotation();
        const engine::Quat to =
            glm::slerp(from, engine::lookRotation(direction), m->turnSmoothing());
        if (b)
            b->moveRotation(to);
        else
            self.setRotation(to);
        m->setLastDirection(direction);
    }

    // Each axis is tested alone: 0.15 on both is not a push, though their combined length is 0.21.
    // Such a light touch still yields a direction and so moves him, but upright.
    if (pushed(h) || pushed(v)) {
        setCapsuleAxis(kLying);
        checkFlyPosition = true;
    } else {
        m->repositioning();
        setCapsuleAxis(kUpright);
        checkFlyPosition = false;
    }
    return direction;
}

// The overriding behaviour gets an upright capsule even if the hero was lying in flight.
void FlyBehaviour::onOverride() {
    setCapsuleAxis(kUpright);
}

void FlyBehaviour::setCapsuleAxis(int axis) {
    if (physics::CapsuleCollider* c = capsule()) c->setDirection(axis);
}

// Prefers the manager's body; the hero's own serves when there is no manager or it has none.
physics::RigidBody* FlyBehaviour::body() const {
    if (auto* m = behaviourManager())
        if (physics::RigidBody* b = m->rigidBody()) return b;
    return getComponent<physics::RigidBody>();
}

// Looks again whenever the stored reference is empty, first on the hero and then at the manager,
// but not once this component is destroyed. May return null, which setCapsuleAxis allows for.
physics::CapsuleCollider* FlyBehaviour::capsule() const {
    if (!mCapsule && !destroyed()) {
        mCapsule = getComponent<physics::CapsuleCollider>();
        if (!mCapsule)
            if (auto* m = behaviourManager()) mCapsule = m->capsule();
    }
    return mCapsule.get();
}

}  // namespace game::player
