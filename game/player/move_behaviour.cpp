/*
 * Turns the stick, scroll and buttons into the walking hero's facing, animator speed, jumps and
 * blows. onFrame latches the buttons into flags, and localPhysicsStep uses them in the physics
 * step, movement first and the jump second. Walking adds no force here: the speed goes to the
 * animator alone, while a running jump pushes the rigid body directly. A jump spans many steps and
 * keeps its progress in mJumping, mImpulse and mJumpTime. Blows run beside it as one-second
 * sequences.
 */
#include "game/player/move_behaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/input/touch_controls.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/physics_world.h"
#include "game/flow/mission_controller.h"
#include "game/player/behaviour_rig.h"
#include "kits/behaviour/behaviour_manager.h"

namespace game::player {

using engine::Vec3;
namespace physics = engine::physics;

namespace {

// Written to both frictions when a jump ends. The values from before the jump are not saved, so a
// capsule set up with other frictions has this one after its first jump.
constexpr float kRestFriction = 0.6f;
// A body resting on the ground reads a vertical speed of a hair around 0; anything below
// this counts as no longer rising.
constexpr float kNotRising = 0.05f;

// Without a physics world the fallback still gives the jump formula a usable downward pull.
Vec3 gravityOf(engine::World& world) {
    if (auto* p = world.system<physics::PhysicsWorld>()) return p->gravity();
    return {0, -9.81f, 0};
}

}  // namespace

MoveBehaviour::MoveBehaviour()
    : GenericBehaviour("MoveBehaviour"),
      mJumpBool(engine::anim::Animator::stringToHash("Jump")),
      mGroundedBool(engine::anim::Animator::stringToHash("Grounded")) {}

// Only leaves a request, which jumpManagement takes up at its next grounded step. A press during a
// jump is dropped, because cancelJump clears the flag on landing.
void MoveBehaviour::jumpbtn() {
    jump = true;
}

void MoveBehaviour::onCreate() {
    // The on-screen jump button calls by name. Death is called directly: the ground rig
    // answers a "die" message too, and one death must fail the level once.
    defineOperation("jumpbtn", [this] { jumpbtn(); });
}

void MoveBehaviour::onStart() {
    // Class-wide, so a value from an earlier scene would otherwise survive into this one.
    checkMovement = false;
    Kick = false;
    Punch = false;
    mAnimator = getComponent<engine::anim::Animator>();
    mJoystick = &world().ensureSystem<engine::input::VirtualControls>();
    mTouch = &world().ensureSystem<engine::input::TouchControls>();
    if (auto* m = behaviourManager()) {
        if (auto* anim = m->animator()) anim->setBool(mGroundedBool, true);
        if (m->subscribe(this)) m->registerDefaultBehaviour(behaviourCode());
    } else {
        world().log().error("MoveBehaviour on {}: no behaviour manager on the hero; it cannot move",
                            gameObject().name());
    }
    // The cap is class-wide too: each start puts it back to runSpeed, and scrolling moves it from
    // there.
    speedSeeker = runSpeed;
}

void MoveBehaviour::onFrame() {
    auto* m = behaviourManager();
    // The press is latched because the physics step that uses it need not run in the same frame.
    // It counts only while walking is current and nothing overrides it.
    if (!jump && mJoystick && mJoystick->buttonPressed(jumpButton) && m &&
        m->isCurrentBehaviour(behaviourCode()) && !m->isOverriding())
        jump = true;
    Punch = mJoystick && mJoystick->buttonHeld("Punch");
    Kick = mJoystick && mJoystick->buttonHeld("Kick");
}

void MoveBehaviour::localPhysicsStep() {
    auto* m = behaviourManager();
    // movementManagement, rotating and jumpManagement use the manager unchecked and rely on this
    // test. The order matters as well: the movement updates the animator's speed, which the jump
    // then reads to choose between a running and a standing take-off.
    if (!m) return;
    movementManagement(m->h(), m->v());
    jumpManagement();
}

// ---- movement ----

void MoveBehaviour::movementManagement(float h, float v) {
    auto* m = behaviourManager();
    physics::RigidBody* body = m->rigidBody();
    if (body && m->isGrounded()) body->setUseGravity(true);

    rotating(h, v);

    // A diagonal push of (1, 1) has length 1.41 and is cut to 1, so it is no faster than a
    // straight one. Half a push under a cap of 0.8 gives 0.4.
    speed = std::min(std::hypot(h, v), 1.0f);
    const float scroll = mTouch ? mTouch->axis("Mouse ScrollWheel") : 0.0f;
    // std::clamp needs its bounds in order, so scene values with walkSpeed above runSpeed are
    // swapped here.
    const float low = std::min(walkSpeed, runSpeed);
    const float high = std::max(walkSpeed, runSpeed);
    // A scroll that is not finite counts as 0, since a NaN would stay in the cap from then on.
    // With the default bounds, a cap of 0.3 scrolled by -0.5 stops at 0.15.
    speedSeeker = std::clamp(speedSeeker + (std::isfinite(scroll) ? scroll : 0.0f), low, high);
    speed *= speedSeeker;

    if (m->isSprinting()) {
        speed = sprintSpeed;
        setActiveCheckSprint(world(), true);
    } else {
        setActiveCheckSprint(world(), false);
    }

    if (auto* anim = m->animator())
        anim->setFloat(speedParameterId(), speed, speedDampTime, world().time().deltaTime);

    fight();
}

void MoveBehaviour::rotating(float h, float v) {
    auto* m = behaviourManager();
    physics::RigidBody* body = m->rigidBody();
    engine::Transform& self = body ? body->transform() : transform();

    Vec3 forward = engine::axis::forward;
    if (engine::Transform* cam = m->playerCamera()) forward = cam->forward();
    // Without the camera's pitch the hero turns on the ground plane only.
    forward.y = 0;
    // A camera looking straight down has no ground direction; the hero's own facing stands in.
    if (glm::dot(forward, forward) < 1e-8f) forward = Vec3(self.forward().x, 0, self.forward().z);
    if (glm::dot(forward, forward) < 1e-8f) forward = engine::axis::forward;
    forward = glm::normalize(forward);
    // The forward vector turned a quarter to the right: forward (0, 0, 1) gives right (1, 0, 0),
    // so h = 1 alone heads along +x.
    const Vec3 right(forward.z, 0, -forward.x);
    const Vec3 target = forward * v + right * h;

    // A zero target has no direction to look along, so it never reaches lookRotation.
    if (m->isMoving() && glm::dot(target, target) > 0) {
        const engine::Quat from = body ? body->rotation() : self.rotation();
        const engine::Quat to = glm::slerp(from, engine::lookRotation(target), m->turnSmoothing());
        if (body)
            body->moveRotation(to);
        else
            self.setRotation(to);
        m->setLastDirection(target);
        checkMovement = true;
    } else {
        checkMovement = false;
    }

    // Also true for a half-pushed stick: at h 0.5 and v 0.5 the hero turns above and repositioning
    // is still called.
    if (!(std::abs(h) > 0.9f) && !(std::abs(v) > 0.9f)) m->repositioning();
}

// ---- jumping ----

void MoveBehaviour::jumpManagement() {
    auto* m = behaviourManager();
    physics::RigidBody* body = m->rigidBody();
    engine::anim::Animator* anim = m->animator();
    const bool grounded = m->isGrounded();
    const Vec3 gravity = gravityOf(world());

    // Take-off takes the manager's lock, then returns, so the landing test below first runs in a
    // later step, once the impulse can show in the velocity.
    if (jump && !mJumping && grounded) {
        m->lockTempBehaviour(behaviourCode());
        mJumping = true;
        mJumpTime = 0;
        if (anim) anim->setBool(mJumpBool, true);
        // Only a hero already moving is pushed upwards. Without an animator the speed is unknown
        // and the jump counts as a standing one.
        mImpulse = anim && anim->getFloat(speedParameterId()) > 0.1f;
        if (mImpulse && body) {
            setFrictions(0);
            // The take-off speed that just reaches jumpHeight, sqrt(2gh): with gravity 9.81 and
            // height 1.5 it is sqrt(29.43), about 5.4 m/s.
            body->addForce(engine::axis::up * std::sqrt(2 * std::abs(gravity.y) * jumpHeight),
                           physics::ForceMode::VelocityChange);
        }
        return;
    }
    if (!mJumping) return;
    mJumpTime += world().time().deltaTime;
    if (!body) {
        if (grounded && mJumpTime >= standingJumpTime) cancelJump();
        return;
    }

    // Any contact stops the push, so the hero is not pressed against a wall in mid-air.
    if (!grounded && !mContact && m->getTempLockStatus()) {
        // Carries the run into the air, up to the air speed: the push alone would reach
        // hundreds of metres a second over one jump.
        Vec3 forward = body->rotation() * engine::axis::forward;
        forward.y = 0;
        if (glm::dot(forward, forward) > 1e-8f) {
            forward = glm::normalize(forward);
            const float push = jumpIntertialForce * glm::length(gravity) * sprintSpeed;
            const Vec3 velocity = body->velocity();
            const float along = glm::dot(Vec3(velocity.x, 0, velocity.z), forward);
            const float dt = world().time().deltaTime;
            // The second term is the acceleration that reaches maxAirSpeed in exactly one step: at
            // 5 m/s with a step of 0.02 s it is (8 - 5) / 0.02 = 150, below the default push of
            // about 196. A hero already faster is not braked.
            if (push > 0 && along < maxAirSpeed && dt > 0)
                body->addForce(forward * std::min(push, (maxAirSpeed - along) / dt),
                               physics::ForceMode::Acceleration);
        }
    }

    // The body can still read as grounded just after take-off, and its upward speed is what rules
    // out a landing then. A standing jump has no such speed, so it waits for standingJumpTime
    // instead.
    const float rise = body->velocity().y;
    const bool landed =
        grounded && rise < kNotRising && (mImpulse || mJumpTime >= standingJumpTime);
    if (landed) {
        if (anim) anim->setBool(mGroundedBool, true);
        cancelJump();
    }
}

void MoveBehaviour::cancelJump() {
    const bool wasJumping = mJumping || jump;
    jump = false;
    // With no jump running or requested, the frictions and the lock are left alone, so a call at
    // any time is harmless to them.
    if (!wasJumping) return;
    mJumping = false;
    mImpulse = false;
    setFrictions(kRestFriction);
    if (auto* m = behaviourManager()) {
        if (auto* anim = m->animator()) anim->setBool(mJumpBool, false);
        m->unlockTempBehaviour(behaviourCode());
    }
}

void MoveBehaviour::setFrictions(float friction) {
    auto* m = behaviourManager();
    physics::CapsuleCollider* capsule = m ? m->capsule() : nullptr;
    if (!capsule) return;
    // The whole material is read and written back, which keeps its other properties as they were.
    physics::PhysicsMaterial material = capsule->material();
    material.dynamicFriction = friction;
    material.staticFriction = friction;
    capsule->setMaterial(material);
}

// ---- contacts ----

void MoveBehaviour::onCollisionEnter(const physics::Collision&) {
    mContact = true;
}

void MoveBehaviour::onCollisionStay(const physics::Collision&) {
    mContact = true;
}

void MoveBehaviour::onCollisionExit(const physics::Collision&) {
    // One flag serves all contacts: leaving one surface clears it even while another is touched,
    // until the next stay report sets it again.
    mContact = false;
}

// ---- fighting ----

void MoveBehaviour::fight() {
    engine::anim::Animator* anim = ownAnimator();
    // A blow in progress is not restarted: a held button repeats it when its reset is due.
    if (Kick && !mKickPending) {
        Kicked = world().random().range(1, 3);
        if (anim) {
            anim->setApplyRootMotion(false);
            anim->setInteger("Kick", Kicked);
        }
        startSequence(KickSetToZero());
    }
    if (Punch && !mPunchPending) {
        Punched = world().random().range(1, 4);
        if (anim) {
            anim->setApplyRootMotion(false);
            anim->setInteger("Punch", Punched);
        }
        startSequence(PunchSetToZero());
    }
}

engine::Sequence MoveBehaviour::KickSetToZero() {
    // The flag holds off the next kick until the last line clears it. The parameter is back at 0
    // by then, so a button still held starts a newly drawn kick.
    mKickPending = true;
    co_await engine::wait::seconds(1);
    if (engine::anim::Animator* anim = ownAnimator()) {
        anim->setApplyRootMotion(true);
        anim->setInteger("Kick", 0);
    }
    playSound("FightSound");
    mKickPending = false;
}

engine::Sequence MoveBehaviour::PunchSetToZero() {
    // Separate from the kick's flag, so a punch and a kick can be in progress together.
    mPunchPending = true;
    co_await engine::wait::seconds(1);
    if (engine::anim::Animator* anim = ownAnimator()) {
        anim->setApplyRootMotion(true);
        anim->setInteger("Punch", 0);
    }
    playSound("FightSound");
    mPunchPending = false;
}

// ---- death ----

void MoveBehaviour::die() {
    // There is no guard against a second call; PlayerDamage keeps its own flag for that.
    playSound("Player Dead Sound");
    if (engine::anim::Animator* anim = ownAnimator()) anim->setTrigger("Dead");
    if (flow::MissionController* controller = flow::activeController(world()))
        controller->failFunction();
}

void MoveBehaviour::playSound(const char* objectName) {
    if (engine::GameObject* o = world().find(objectName))
        if (auto* source = o->getComponent<engine::audio::AudioSource>()) source->play();
}

engine::anim::Animator* MoveBehaviour::ownAnimator() const {
    // Looked up again whenever the reference is empty, on the hero first and then through the
    // manager, but no longer once this component is destroyed.
    if (!mAnimator && !destroyed()) {
        mAnimator = getComponent<engine::anim::Animator>();
        if (!mAnimator)
            if (auto* m = behaviourManager()) mAnimator = m->animator();
    }
    return mAnimator.get();
}

}  // namespace game::player
