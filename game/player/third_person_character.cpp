/*
 * Turns a requested move into walking, jumping, falling, crouching or wall crawling and feeds the
 * result to the animator. Move is the entry point of a movement step: it finds the ground, turns
 * the hero, handles jump or fall, fits the capsule and then updates the animation, so each stage
 * relies on values left by the ones before it. On the ground the horizontal speed comes back from
 * the animation, through onRootMotion. onFrame reads the fight buttons that Move acts on, and
 * delayed work such as hiding the rope or ending a blow runs through named operations and
 * sequences.
 */
#include "game/player/third_person_character.h"

#include <cmath>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/fx/line_renderer.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/widget.h"
#include "game/flow/mission_controller.h"
#include "game/player/third_person_user_control.h"
#include "game/player/wall_crawler.h"

namespace game::player {

using engine::Vec3;
namespace physics = engine::physics;

namespace {

constexpr float kHalf = 0.5f;
constexpr float kDampTime = 0.1f;
constexpr float kRisingSpeed = 0.1f;

// Removes the part of v that lies along normal. Dividing by the squared length means normal need
// not be a unit vector: (1, 1, 0) against (0, 2, 0) gives a factor of 2 / 4 and the result (1, 0,
// 0). A normal of almost no length returns v unchanged instead of dividing by zero.
Vec3 projectOnPlane(const Vec3& v, const Vec3& normal) {
    const float len2 = glm::dot(normal, normal);
    if (len2 < 1e-12f) return v;
    return v - normal * (glm::dot(v, normal) / len2);
}

float lerpAngle(float a, float b, float t) {
    return a + engine::deltaAngle(a, b) * engine::clamp01(t);
}

// Falling faster than this (m/s) when the ground comes back is a landing.
constexpr float kLandingSpeed = 2.5f;

// Looks the object up by name on each call; if it or its audio source is missing, nothing plays.
void playObjectAudio(engine::World& world, std::string_view objectName) {
    if (engine::GameObject* o = world.find(objectName))
        if (auto* source = o->getComponent<engine::audio::AudioSource>()) source->play();
}

}  // namespace

// ---- lifecycle ----

void ThirdPersonCharacter::onCreate() {
    // invoke() finds these by name, so "kickoff" and "checkrope" must match the strings used in
    // kicking and UpdateAnimator.
    defineOperation("kickoff", [this] { kickoff(); });
    defineOperation("checkrope", [this] { checkrope(); });
    defineOperation("die", [this] { die(); });
    defineOperation("OnDeath", [this] { OnDeath(); });
    defineOperation("kicking", [this] { kicking(); });
    resolveReferences();
}

// Fills only the references that are still empty, so ones already set are kept and a second call
// from onStart does no harm.
void ThirdPersonCharacter::resolveReferences() {
    if (!myTransform) myTransform = &transform();
    if (!m_Rigidbody) m_Rigidbody = getComponent<physics::RigidBody>();
    if (!m_Animator) m_Animator = getComponent<engine::anim::Animator>();
    if (!m_Capsule) m_Capsule = getComponent<physics::CapsuleCollider>();
    if (!m_AudioSource) m_AudioSource = getComponent<engine::audio::AudioSource>();
    if (!mCrawler) mCrawler = getComponent<WallCrawler>();
    // This controller decides what the animation's motion does to the body.
    if (auto* anim = m_Animator.get()) anim->setRootMotionHandledByScript(true);
}

void ThirdPersonCharacter::onStart() {
    resolveReferences();
    checkMovement = false;
    Kick = false;
    Punch = false;
    DontCheckRope = false;
    myNormal = transform().up();
    if (auto* box = boxCollider.get()) distGround = box->size().y - box->centre().y;
    // The standing size is kept here because crouching overwrites the capsule; standing up and the
    // headroom test both use these copies.
    if (auto* capsule = m_Capsule.get()) {
        m_CapsuleHeight = capsule->height();
        m_CapsuleCenter = capsule->centre();
    }
    m_StepCycle = 0;
    m_NextStep = 0;
    // Contacts must not tip the body over; turning is done through the transform instead.
    if (auto* body = m_Rigidbody.get()) body->setConstraints(physics::Freeze::Rotation);
    // Jumping and rising shorten the ground ray, and HandleAirborneMovement restores it from this
    // copy.
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void ThirdPersonCharacter::onFrame() {
    // The fly button only takes touches on the ground; its widgets are told when that changes.
    if (auto* button = flyingButton.get(); button && mFlyButtonTouchable != m_IsGrounded) {
        for (auto* widget : button->getComponents<engine::ui::Widget>())
            widget->setRaycastTarget(m_IsGrounded);
        mFlyButtonTouchable = m_IsGrounded;
    }

    if (auto* rope = Rope.get(); rope && rope->gameObject().activeInHierarchy()) {
        if (auto* origin = RefRopeOrigin.get()) {
            // The line needs two points before index 1 can be set. Index 1 follows the origin on
            // each frame the rope is shown, while index 0 is set in UpdateAnimator.
            if (rope->positionCount() < 2) rope->setPositionCount(2);
            rope->setPosition(1, origin->transform().position());
        }
        if (auto* camera = engine::render::Camera::main(world())) {
            Vec3 euler = transform().eulerAngles();
            const float cameraYaw = camera->transform().eulerAngles().y;
            // Covers deltaTime * 6 of the remaining angle: 12 percent in a 0.02 s frame. The share
            // is clamped, so a frame longer than a sixth of a second reaches the camera's yaw
            // without overshooting.
            euler.y = lerpAngle(euler.y, cameraYaw, world().time().deltaTime * 6);
            transform().setEulerAngles(euler);
        }
    }

    const auto& kit = world().ensureSystem<engine::input::VirtualControls>();
    Punch = kit.buttonHeld("Punch");
    Kick = kit.buttonHeld("Kick");
}

// ---- the movement step ----

void ThirdPersonCharacter::Move(Vec3 move, bool crouch, bool jump, bool dock) {
    // Runs before CameraMode is read, so a change of mode made in it would count in this same
    // step.
    if (auto* crawler = mCrawler.get()) crawler->wallStep(jump, dock);

    physics::RigidBody* body = m_Rigidbody.get();
    // The ground check is skipped in this mode, so m_IsGrounded, m_TurnAmount and m_ForwardAmount
    // keep their values from the last ordinary step.
    if (CameraMode == CharacterCameraMode::Crawller) {
        // Pressed onto the surface instead of pulled down.
        if (body) body->addForce(-(gravity * body->mass()) * myNormal);
    } else {
        // Only longer input is cut, so (3, 0, 4) becomes (0.6, 0, 0.8) while a half-strength move
        // keeps its length and stays slower.
        if (glm::length(move) > 1) move = glm::normalize(move);
        Vec3 local = transform().inverseTransformDirection(move);
        // Must come before the projection, which needs the fresh ground normal, and before the
        // choice between grounded and airborne handling.
        CheckGroundStatus();
        local = projectOnPlane(local, m_GroundNormal);
        // The angle in radians from straight ahead: 0 for forward, about 1.57 for a move purely
        // along local x, and 0 for no input, so a hero without input does not turn.
        m_TurnAmount = std::atan2(local.x, local.z);
        m_ForwardAmount = local.z;
        ApplyExtraTurnRotation();
        if (m_IsGrounded)
            HandleGroundedMovement(crouch, jump);
        else
            HandleAirborneMovement();
        ScaleCapsuleForCrouching(crouch);
        PreventStandingInLowHeadroom();
    }

    UpdateAnimator(move);

    auto* anim = m_Animator.get();
    // Placed after CheckGroundStatus, which turns root motion on while he is grounded and would
    // otherwise undo the switch-off within the same step. The raised counter stamps this blow for
    // its delayed reset.
    if (Kick) {
        Kicked = world().random().range(1, 3);
        setRootMotion(false);
        if (anim) anim->setInteger("Kick", Kicked);
        startSequence(KickSetToZero(++mKickBlows));
    }
    if (Punch) {
        Punched = world().random().range(1, 4);
        setRootMotion(false);
        if (anim) anim->setInteger("Punch", Punched);
        startSequence(PunchSetToZero(++mPunchBlows));
    }
}

void ThirdPersonCharacter::CheckGroundStatus() {
    auto* physicsWorld = world().system<physics::PhysicsWorld>();
    std::optional<physics::RaycastHit> hit;
    // The ray starts 0.1 above the hero's origin, so it reaches m_GroundCheckDistance - 0.1 below
    // it: a distance of 0.3 finds ground up to 0.2 under him. Without a physics world there is no
    // hit and he counts as airborne.
    if (physicsWorld)
        hit = physicsWorld->raycast(transform().position() + Vec3(0, 0.1f, 0), Vec3(0, -1, 0),
                                    m_GroundCheckDistance, GroundLayer,
                                    physics::QueryTriggers::Ignore);
    if (hit) {
        // Down from a jump or a fall, not a step off a kerb: the feet land with a thump.
        const auto* body = m_Rigidbody.get();
        // Reads m_IsGrounded before it is overwritten below, so the sound belongs to the change
        // from air to ground and not to each grounded step.
        if (!m_IsGrounded && body && body->velocity().y < -kLandingSpeed)
            playObjectAudio(world(), "LandSound");
        m_GroundNormal = hit->normal;
        m_IsGrounded = true;
        setRootMotion(true);
    } else {
        m_IsGrounded = false;
        // With a straight-up normal, the projection in Move only drops the vertical part of the
        // input.
        m_GroundNormal = Vec3(0, 1, 0);
        // In the air, root motion stays on only for the swing, whose movement onRootMotion takes
        // from the animation.
        setRootMotion(inBaseState("Swing"));
    }
}

void ThirdPersonCharacter::ApplyExtraTurnRotation() {
    // Blends the two turn speeds by forward input; moving backwards clamps to the stationary one.
    // With speeds of 180 and 360, a forward amount of 0.5 gives 270, and a turn amount of 1.57
    // over a 0.02 s step rotates him by about 8.5.
    const float rate =
        engine::lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, engine::clamp01(m_ForwardAmount));
    transform().rotate(Vec3(0, m_TurnAmount * rate * world().time().fixedDeltaTime, 0));
}

void ThirdPersonCharacter::HandleGroundedMovement(bool crouch, bool jump) {
    // Requiring the "Grounded" state keeps a held jump button from launching him again before the
    // animation has settled back into it.
    if (!jump || crouch || !inBaseState("Grounded")) return;
    if (auto* body = m_Rigidbody.get()) {
        const Vec3 v = body->velocity();
        body->setVelocity(Vec3(v.x, m_JumpPower, v.z));
    }
    // Cleared at once, so that UpdateAnimator later in this step already treats him as airborne.
    m_IsGrounded = false;
    setRootMotion(false);
    // The ray now ends at the hero's origin, so the floor he has just left is not found again once
    // he has risen above it.
    m_GroundCheckDistance = 0.1f;
    playObjectAudio(world(), "JumpSound");
    world().log().info("check ground");
}

void ThirdPersonCharacter::HandleAirborneMovement() {
    physics::RigidBody* body = m_Rigidbody.get();
    auto* physicsWorld = world().system<physics::PhysicsWorld>();
    if (!body) return;
    if (physicsWorld) {
        // The world already applies g once, so only the difference is added: a multiplier of 2
        // adds one more g for a total of two, and 1 adds nothing.
        const Vec3 g = physicsWorld->gravity();
        // As an acceleration, so the fall does not depend on the hero's mass.
        body->addForce(g * m_GravityMultiplier - g, physics::ForceMode::Acceleration);
    }
    // Only a real rise shortens the ray: resting on a floor the contact leaves a speed a hair
    // above zero, and a 0.01 ray from 0.1 up would never find that floor again.
    m_GroundCheckDistance = body->velocity().y > kRisingSpeed ? 0.01f : m_OrigGroundCheckDistance;
}

// Sweeps a sphere of half the capsule's radius upwards until its centre is at the full standing
// height. For a radius of 0.4 and a height of 1.8, it starts 0.2 up and travels 1.6. The stored
// standing height is used because the current capsule may be halved. With no capsule or physics
// world the way counts as clear.
bool ThirdPersonCharacter::headroomBlocked() const {
    const auto* capsule = m_Capsule.get();
    auto* physicsWorld = world().system<physics::PhysicsWorld>();
    if (!capsule || !physicsWorld) return false;
    const float r = capsule->radius() * kHalf;
    const auto* body = m_Rigidbody.get();
    const Vec3 base = body ? body->position() : transform().position();
    return physicsWorld
        ->sphereCast(base + Vec3(0, 1, 0) * r, r, Vec3(0, 1, 0), m_CapsuleHeight - r, HeadLayer,
                     physics::QueryTriggers::Ignore)
        .has_value();
}

void ThirdPersonCharacter::ScaleCapsuleForCrouching(bool crouch) {
    auto* capsule = m_Capsule.get();
    if (!capsule) return;
    if (m_IsGrounded && crouch) {
        // Without this return the capsule would be halved on each crouched step: 1.8, 0.9, 0.45
        // and so on.
        if (m_Crouching) return;
        capsule->setHeight(capsule->height() * kHalf);
        // Halving the centre along with the height keeps the bottom in place: a height of 1.8
        // centred at 0.9 and a height of 0.9 centred at 0.45 both end at 0.
        capsule->setCentre(capsule->centre() / 2.0f);
        m_Crouching = true;
        return;
    }
    if (!headroomBlocked()) {
        capsule->setHeight(m_CapsuleHeight);
        capsule->setCentre(m_CapsuleCenter);
        m_Crouching = false;
    } else {
        // Something is overhead, so he stays crouched and the capsule keeps its present size until
        // a later step finds room.
        m_Crouching = true;
    }
}

void ThirdPersonCharacter::PreventStandingInLowHeadroom() {
    if (!m_Crouching && headroomBlocked()) m_Crouching = true;
}

void ThirdPersonCharacter::UpdateAnimator(const Vec3& move) {
    auto* anim = m_Animator.get();
    if (!anim) return;
    const float dt = world().time().fixedDeltaTime;
    const auto& kit = world().ensureSystem<engine::input::VirtualControls>();

    if (CameraMode == CharacterCameraMode::Crawller) {
        anim->setFloat("Forward", kit.axis("VCrawlJoystick"), kDampTime, dt);
        anim->setFloat("Turn", kit.axis("HCrawlJoystick"), kDampTime, dt);
        anim->setBool("Crawl", true);
        // Leaves before the rope, roll, footstep and playback speed code, so a pending Roll or
        // Swing waits until crawling ends.
        return;
    }
    anim->setBool("Crawl", false);
    anim->setFloat("Forward", m_ForwardAmount, kDampTime, dt);
    anim->setBool("Crouch", m_Crouching);
    anim->setBool("OnGround", m_IsGrounded);
    physics::RigidBody* body = m_Rigidbody.get();
    // Written only in the air, so on landing the parameter still holds the last vertical speed.
    if (!m_IsGrounded && body) anim->setFloat("Jump", body->velocity().y);
    if (CameraMode == CharacterCameraMode::Standard) {
        anim->setFloat("Yaw", m_Yaw);
        anim->setFloat("Turn", 0);
    } else {
        anim->setFloat("Turn", m_TurnAmount, kDampTime, dt);
    }
    // Must come before the block below, which clears Swing once it has acted on the request.
    anim->setBool("swing", Swing);

    if (!m_IsGrounded) {
        if (!inBaseState("DockFly") && !docking) {
            if (auto* rope = Rope.get(); rope && RefRopeEnd) {
                if (rope->positionCount() < 2) rope->setPositionCount(2);
                rope->setPosition(0, RefRopeEnd->transform().position());
            }
            setRopeEndAnimation(true);
        }
        // Starts one swing per request: the rope is shown and checkrope hides it a second later.
        // On the ground, or while the swing state is already playing, Swing stays set and waits.
        if (Swing && !inBaseState("Swing")) {
            anim->setTrigger("swingTrigger");
            invoke("checkrope", 1.0f);
            showRope(true);
            playSwingSound();
            Swing = false;
        }
    }
    // Comes after the airborne block so that it has the last word: a rope shown there switches the
    // end's clip off in the same step.
    if ((Rope && Rope->gameObject().activeInHierarchy()) || m_IsGrounded)
        setRopeEndAnimation(false);

    if (Roll) {
        anim->setTrigger("Roll");
        // Consumed here: a press is not lost on a frame without a physics step.
        Roll = false;
    }

    const float time = anim->currentStateInfo(0).normalizedTime + m_RunCycleLegOffset;
    // Drops the whole loops and keeps the position within the current one: 3.7 plus an offset of
    // 0.5 is 4.2, which gives 0.2. That is in the first half, so JumpLeg gets a positive sign; the
    // second half gives a negative one.
    const float cycle = time - std::floor(time);
    if (m_IsGrounded) anim->setFloat("JumpLeg", (cycle < kHalf ? 1.0f : -1.0f) * m_ForwardAmount);

    const float length = glm::length(move);
    if (!m_Crouching) ProgressStepCycle(length);

    if (m_IsGrounded && length > 0) {
        anim->setSpeed(m_AnimSpeedMultiplier);
        checkMovement = true;
    } else {
        anim->setSpeed(1);
        checkMovement = false;
    }
}

// ---- root motion ----

void ThirdPersonCharacter::onRootMotion(const engine::anim::RootMotion& motion) {
    auto* anim = m_Animator.get();
    // Motion reported by some other animator must not move this body.
    if (!anim || motion.animator != anim) return;
    // These states return early, so the rope is not hidden below and the body's speed is not
    // overwritten.
    if (inBaseState("Swing") || inBaseState("stand_to_roll")) {
        setRootMotion(true);
        anim->applyBuiltinRootMotion();
        return;
    }
    if (!DontCheckRope && Rope) showRope(false);
    const float dt = world().time().deltaTime;
    physics::RigidBody* body = m_Rigidbody.get();
    // On a wall the body is held by the stick force alone; the ground flag is stale there.
    if (m_IsGrounded && dt > 0 && body && CameraMode != CharacterCameraMode::Crawller) {
        // Displacement over time gives speed: 0.05 in 0.02 s is 2.5 at a multiplier of 1. The
        // check on dt avoids dividing by zero when game time stands still. The body keeps its own
        // vertical speed, so gravity still acts.
        const Vec3 v = motion.deltaPosition * m_MoveSpeedMultiplier / dt;
        body->setVelocity(Vec3(v.x, body->velocity().y, v.z));
    }
}

// ---- footsteps ----

void ThirdPersonCharacter::ProgressStepCycle(float speed) {
    physics::RigidBody* body = m_Rigidbody.get();
    // Time is weighted by the move's length: with an interval of 0.5, full input gives a step
    // about every 0.5 s and half input every 1 s. A body at rest adds nothing, so pushing against
    // a wall makes no steps.
    if (body && body->velocity() != Vec3(0)) m_StepCycle += world().time().fixedDeltaTime * speed;
    if (!(m_StepCycle > m_NextStep)) return;
    m_NextStep = m_StepCycle + m_StepInterval;
    if (footsSoundActive) PlayFootStepAudio();
}

void ThirdPersonCharacter::PlayFootStepAudio() {
    if (!m_IsGrounded) return;
    auto* source = m_AudioSource.get();
    if (!source) return;
    const int count = static_cast<int>(m_FootstepSounds.size());
    // Picking a clip other than the last needs at least two. A single clip is played as it is, and
    // the warning is logged only once.
    if (count < 2) {
        if (!mWarnedFootsteps)
            world().log().warn(
                "ThirdPersonCharacter on {}: m_FootstepSounds needs at least 2 clips, has {}",
                gameObject().name(), count);
        mWarnedFootsteps = true;
        if (count == 1 && m_FootstepSounds[0]) source->playOneShot(m_FootstepSounds[0]);
        return;
    }
    // Index 0 holds the clip just played, so it is never picked twice in a row.
    const int n = world().random().range(1, count);
    source->setClip(m_FootstepSounds[static_cast<std::size_t>(n)]);
    source->playOneShot(source->clip());
    // With clips A, B, C and n = 2, C plays and the order becomes C, B, A, which leaves B and A
    // for the next pick.
    std::swap(m_FootstepSounds[static_cast<std::size_t>(n)], m_FootstepSounds[0]);
}

// ---- the rope ----

void ThirdPersonCharacter::showRope(bool show) {
    if (auto* rope = Rope.get()) rope->gameObject().setActive(show);
}

void ThirdPersonCharacter::checkrope() {
    showRope(false);
}

void ThirdPersonCharacter::playSwingSound() {
    if (auto* source = m_AudioSource.get(); source && SwingSound)
        source->playOneShot(SwingSound, 1);
}

void ThirdPersonCharacter::setRopeEndAnimation(bool on) {
    if (auto* end = RefRopeEnd.get())
        if (auto* player = end->getComponent<engine::anim::ClipPlayer>()) player->setEnabled(on);
}

// ---- fighting ----

// Each blow's reset belongs to that blow: an older one must not end a newer blow that started
// while it waited, or quick taps and long holds lose their blows.
engine::Sequence ThirdPersonCharacter::KickSetToZero(std::uint64_t blow) {
    co_await engine::wait::seconds(1.0);
    // A kick at 0 s has stamp 1 and another at 0.4 s has stamp 2. At 1.0 s the stamps differ and
    // nothing is reset; at 1.4 s they match and the kick ends.
    if (blow == mKickBlows) {
        setRootMotion(true);
        if (auto* anim = m_Animator.get()) anim->setInteger("Kick", 0);
    }
    // Outside the test, so a blow overtaken by a newer one still makes its sound.
    playObjectAudio(world(), "FightSound");
}

engine::Sequence ThirdPersonCharacter::PunchSetToZero(std::uint64_t blow) {
    co_await engine::wait::seconds(1.0);
    if (blow == mPunchBlows) {
        setRootMotion(true);
        if (auto* anim = m_Animator.get()) anim->setInteger("Punch", 0);
    }
    playObjectAudio(world(), "FightSound");
}

void ThirdPersonCharacter::kicking() {
    if (auto* anim = m_Animator.get()) anim->play("kicking");
    // The sphere is switched on only for the kick; kickoff switches it off two seconds later.
    if (auto* kick = superkick.get())
        if (auto* sphere = kick->getComponent<physics::SphereCollider>()) sphere->setEnabled(true);
    invoke("kickoff", 2.0f);
}

void ThirdPersonCharacter::kickoff() {
    if (auto* kick = superkick.get())
        if (auto* sphere = kick->getComponent<physics::SphereCollider>()) sphere->setEnabled(false);
}

// ---- death ----

void ThirdPersonCharacter::die() {
    playObjectAudio(world(), "Player Dead Sound");
    if (auto* anim = m_Animator.get()) anim->setTrigger("Dead");
    // With no active mission controller, the sound and animation still play but no failure is
    // reported.
    if (auto* controller = flow::activeController(world())) controller->failFunction();
}

void ThirdPersonCharacter::OnDeath() {
    if (auto* anim = m_Animator.get()) anim->crossFade("KB_MidKO_Back", 0);
    dead = true;
    // The input control and the crawler go first and this component last, because the steps before
    // still use its members.
    if (auto* control = getComponent<ThirdPersonUserControl>()) world().destroy(*control);
    if (auto* crawler = mCrawler.get()) world().destroy(*crawler);
    world().destroy(*this);
}

// ---- helpers ----

bool ThirdPersonCharacter::inBaseState(std::string_view name) const {
    const auto* anim = m_Animator.get();
    // The layer count is checked before layer 0 is read. Without an animator the answer is false
    // for every state, so HandleGroundedMovement never starts a jump.
    return anim && anim->layerCount() > 0 && anim->currentStateInfo(0).isName(name);
}

void ThirdPersonCharacter::setRootMotion(bool on) {
    if (auto* anim = m_Animator.get()) anim->setApplyRootMotion(on);
}

}  // namespace game::player
