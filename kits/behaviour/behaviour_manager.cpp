/*
 * Picks the one behaviour that drives a hero in each physics step, and gives behaviours what they
 * share: stick axes, body, animator, camera, turning and a grounded test. A behaviour is
 * subscribed under a unique code before that code can be registered. Registered codes form a stack
 * whose top is current, with the default code used when it is empty, and overriding behaviours go
 * before both. The temporary lock keeps other codes from registering or overriding while it is
 * held.
 */
#include "kits/behaviour/behaviour_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/physics_world.h"
#include "kits/behaviour/generic_behaviour.h"
#include "kits/behaviour/orbit_camera.h"

namespace kits::behaviour {

using engine::Vec3;
namespace physics = engine::physics;

// Parameter names are hashed once here, so the physics step works with ids and not strings.
BehaviourManager::BehaviourManager()
    : mSpeedId(engine::anim::Animator::stringToHash("Speed")),
      mGroundedId(engine::anim::Animator::stringToHash("Grounded")) {}

BehaviourManager::~BehaviourManager() = default;

// ---- stick ----

void BehaviourManager::setAxes(float h, float v) {
    // std::clamp would let a NaN through. One bad axis refuses the pair, and the source of the
    // axes does not change either.
    if (!std::isfinite(h) || !std::isfinite(v)) {
        world().log().warn("BehaviourManager on {}: stick axes must be finite numbers; kept {}, {}",
                           gameObject().name(), mH, mV);
        return;
    }
    // Stops polling, which would otherwise overwrite these values at the next frame or physics
    // step.
    mAxesFromInput = false;
    mH = std::clamp(h, -1.0f, 1.0f);
    mV = std::clamp(v, -1.0f, 1.0f);
}

void BehaviourManager::readAxesFromInput() {
    mAxesFromInput = true;
    pollAxes();
}

void BehaviourManager::setInputAxisNames(std::string horizontal, std::string vertical) {
    mInputH = std::move(horizontal);
    mInputV = std::move(vertical);
}

void BehaviourManager::setJoystickAxisNames(std::string horizontal, std::string vertical) {
    mJoystickH = std::move(horizontal);
    mJoystickV = std::move(vertical);
}

void BehaviourManager::pollAxes() {
    if (!mAxesFromInput) return;
    float h = 0;
    float v = 0;
    // Until onStart has fetched the input systems, both pointers can be null and the axes then
    // read 0.
    if (mInput) {
        if (!mInputH.empty()) h = mInput->findAxis(mInputH).value_or(0.0f);
        if (!mInputV.empty()) v = mInput->findAxis(mInputV).value_or(0.0f);
    }
    // The on-screen stick and the keyboard or pad may both be live; the stronger one steers.
    const auto stronger = [](float a, float b) { return std::abs(b) > std::abs(a) ? b : a; };
    // Each axis is compared by size, sign aside: -0.3 from the keys and 0.8 from the stick give
    // 0.8, while -0.9 and 0.8 give -0.9. A tie keeps the first source.
    if (mJoystick) {
        if (!mJoystickH.empty() && mJoystick->hasAxis(mJoystickH))
            h = stronger(h, mJoystick->axis(mJoystickH));
        if (!mJoystickV.empty() && mJoystick->hasAxis(mJoystickV))
            v = stronger(v, mJoystick->axis(mJoystickV));
    }
    mH = std::clamp(h, -1.0f, 1.0f);
    mV = std::clamp(v, -1.0f, 1.0f);
}

// ---- the rig ----

physics::RigidBody* BehaviourManager::rigidBody() const {
    // Looked up on first use and then kept; while nothing is found, each call searches again. The
    // animator, capsule and camera getters work the same way.
    if (!mBody && !destroyed()) mBody = getComponentInParent<physics::RigidBody>();
    return mBody.get();
}

void BehaviourManager::setRigidBody(physics::RigidBody* body) {
    // Null does not mean "no body": it makes rigidBody search again on its next call.
    mBody = body;
}

engine::anim::Animator* BehaviourManager::animator() const {
    if (!mAnimator && !destroyed()) {
        mAnimator = getComponent<engine::anim::Animator>();
        if (!mAnimator) mAnimator = getComponentInChildren<engine::anim::Animator>(true);
    }
    return mAnimator.get();
}

void BehaviourManager::setAnimator(engine::anim::Animator* animator) {
    mAnimator = animator;
}

physics::CapsuleCollider* BehaviourManager::capsule() const {
    if (!mCapsule && !destroyed()) {
        mCapsule = getComponent<physics::CapsuleCollider>();
        if (!mCapsule) mCapsule = getComponentInChildren<physics::CapsuleCollider>();
    }
    return mCapsule.get();
}

void BehaviourManager::setCapsule(physics::CapsuleCollider* capsule) {
    mCapsule = capsule;
}

engine::Transform* BehaviourManager::playerCamera() const {
    if (!mCamera && !destroyed()) {
        // A camera that targets this hero wins; failing that, the first one found serves. The
        // choice is kept, so a camera that starts targeting the hero later does not replace it.
        OrbitCamera* any = nullptr;
        for (OrbitCamera* cam : world().findComponents<OrbitCamera>()) {
            if (cam->target() == &transform()) {
                any = cam;
                break;
            }
            if (!any) any = cam;
        }
        if (any) mCamera = any->gameObject().ref();
    }
    return mCamera ? &mCamera->transform() : nullptr;
}

void BehaviourManager::setPlayerCamera(engine::Transform* camera) {
    mCamera = camera ? camera->gameObject().ref() : engine::Ref<engine::GameObject>();
}

OrbitCamera* BehaviourManager::orbitCamera() const {
    engine::Transform* cam = playerCamera();
    // Searches upwards as well, so a camera transform set by hand may sit below the rig that
    // carries the OrbitCamera.
    return cam ? cam->gameObject().getComponentInParent<OrbitCamera>() : nullptr;
}

// ---- turning ----

void BehaviourManager::setTurnSmoothing(float t) {
    if (!std::isfinite(t)) {
        world().log().warn("BehaviourManager on {}: turn smoothing must be a number; kept {}",
                           gameObject().name(), mTurnSmoothing);
        return;
    }
    mTurnSmoothing = std::clamp(t, 0.0f, 1.0f);
}

engine::Transform& BehaviourManager::bodyTransform() const {
    physics::RigidBody* body = rigidBody();
    return body ? body->transform() : transform();
}

// Turns the body upright and towards the last direction, covering the fraction mTurnSmoothing of
// the remaining angle per call. At 0.1 with 90 degrees to go, the first call turns 9 degrees and
// the next 8.1. The speed of the turn therefore depends on how often this is called.
void BehaviourManager::repositioning() {
    Vec3 flat(mLastDirection.x, 0, mLastDirection.z);
    // A direction shorter than 0.0001 on the ground plane gives no heading, and normalising a zero
    // vector would yield NaN.
    if (glm::dot(flat, flat) < 1e-8f) return;
    const engine::Quat upright = engine::lookRotation(glm::normalize(flat));
    physics::RigidBody* body = rigidBody();
    const engine::Quat from = body ? body->rotation() : transform().rotation();
    const engine::Quat to = glm::slerp(from, upright, mTurnSmoothing);
    if (body)
        body->moveRotation(to);
    else
        transform().setRotation(to);
}

// ---- grounded test ----

void BehaviourManager::setGroundDistance(float metres) {
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // negative values.
    if (!(metres >= 0)) {
        world().log().warn("BehaviourManager on {}: ground distance must be 0 or more; kept {}",
                           gameObject().name(), mGroundDistance);
        return;
    }
    mGroundDistance = metres;
}

// Asks for all hits and not just the nearest, because the ray starts inside the hero and may meet
// its own colliders before the floor. mHits is a member reused by each call, so its contents last
// only until the next one.
bool BehaviourManager::groundBelow(const Vec3& origin, float distance) const {
    auto* physicsWorld = world().system<physics::PhysicsWorld>();
    if (!physicsWorld) return false;
    const physics::RigidBody* body = rigidBody();
    physicsWorld->raycastAll(origin, -engine::axis::up, distance, mHits, mGroundMask,
                             physics::QueryTriggers::Ignore);
    for (const physics::RaycastHit& hit : mHits) {
        // The hero's own colliders (the capsule, feet boxes and the like) are no ground.
        const bool own = (body && hit.rigidbody == body) ||
                         (hit.gameObject && (hit.gameObject == &gameObject() ||
                                             hit.gameObject->transform().isChildOf(transform())));
        if (!own) return true;
    }
    return false;
}

bool BehaviourManager::isGrounded() const {
    physics::CapsuleCollider* cap = capsule();
    if (cap && cap->isActiveAndEnabled() && cap->inWorld()) {
        const physics::Bounds box = cap->bounds();
        const Vec3 scale = glm::abs(cap->transform().lossyScale());
        // The largest scale axis is used, so a capsule under uneven scale gets its widest possible
        // radius.
        const float radius = cap->radius() * std::max({scale.x, scale.y, scale.z});
        // Rays from the height of the lowest cap's centre: one down the middle and four
        // around it, so that standing on an edge still counts.
        const Vec3 base(box.centre().x, box.min.y + radius, box.centre().z);
        // With radius 0.3, the feet at height 0 and a ground distance of 0.1, the rays start at
        // height 0.3, the outer ones 0.21 from the middle. Each is 0.4 long and so reaches 0.1
        // below the feet.
        const float spread = radius * 0.7f;
        const Vec3 around[] = {
            {0, 0, 0}, {spread, 0, 0}, {-spread, 0, 0}, {0, 0, spread}, {0, 0, -spread}};
        for (const Vec3& offset : around)
            if (groundBelow(base + offset, radius + mGroundDistance)) return true;
        return false;
    }
    // Without a usable capsule a single ray is cast from the body's position. It starts 0.5 higher
    // so as not to begin level with the floor, and its length makes up for that.
    const float lift = 0.5f;
    return groundBelow(bodyTransform().position() + engine::axis::up * lift,
                       lift + mGroundDistance);
}

// ---- animator parameters ----

void BehaviourManager::setSpeedParameter(std::string_view name) {
    mSpeedId = engine::anim::Animator::stringToHash(name);
    // Each behaviour holds its own copy of the id, taken when it subscribed, so a new name has to
    // be handed to them all.
    for (const Entry& e : mBehaviours)
        if (GenericBehaviour* b = e.behaviour.get()) b->mSpeedParameterId = mSpeedId;
}

void BehaviourManager::setGroundedParameter(std::string_view name) {
    // Id 0 stands for no parameter, and onPhysicsStep then skips the grounded test that feeds the
    // animator.
    mGroundedId = name.empty() ? 0 : engine::anim::Animator::stringToHash(name);
}

// ---- behaviours ----

bool BehaviourManager::subscribe(GenericBehaviour* behaviour) {
    if (!behaviour || behaviour->destroyed()) {
        world().log().warn("BehaviourManager on {}: cannot subscribe a missing behaviour",
                           gameObject().name());
        return false;
    }
    // Clears out destroyed behaviours first, so that a code one of them held can be taken again.
    dropStale();
    const int code = behaviour->behaviourCode();
    if (GenericBehaviour* known = find(code)) {
        // Subscribing twice counts as success; overrideWithBehaviour relies on this, as it
        // subscribes on every call.
        if (known == behaviour) return true;
        world().log().warn(
            "BehaviourManager on {}: behaviour on {} has code {}, already taken by the one on "
            "{}; it is not subscribed",
            gameObject().name(), behaviour->gameObject().name(), code, known->gameObject().name());
        return false;
    }
    behaviour->mManager = this;
    behaviour->mSpeedParameterId = mSpeedId;
    mBehaviours.push_back({code, behaviour});
    return true;
}

GenericBehaviour* BehaviourManager::find(int code) const {
    for (const Entry& e : mBehaviours)
        if (e.code == code)
            if (GenericBehaviour* b = e.behaviour.get()) return b;
    return nullptr;
}

bool BehaviourManager::registerDefaultBehaviour(int code) {
    if (!find(code)) {
        world().log().warn(
            "BehaviourManager on {}: no subscribed behaviour has code {}; the default stays {}",
            gameObject().name(), code, mDefaultCode);
        return false;
    }
    mDefaultCode = code;
    // The default never sits on the stack as well. With stack 2, 3, making 3 the default leaves 2
    // as the current code.
    std::erase(mStack, code);
    return true;
}

bool BehaviourManager::registerBehaviour(int code) {
    if (!find(code)) {
        world().log().warn(
            "BehaviourManager on {}: no subscribed behaviour has code {} to register",
            gameObject().name(), code);
        return false;
    }
    if (code == mDefaultCode) {
        world().log().warn(
            "BehaviourManager on {}: code {} is the default behaviour; it runs whenever nothing "
            "else is registered",
            gameObject().name(), code);
        return false;
    }
    // Someone mid-move (a jump) holds the lock: nobody else takes over until it lands.
    if (getTempLockStatus(code)) return false;
    // A code appears on the stack at most once, and registering it again moves it to the top: 2, 3
    // becomes 3, 2 when 2 is registered.
    std::erase(mStack, code);
    mStack.push_back(code);
    return true;
}

bool BehaviourManager::unregisterBehaviour(int code) {
    const auto removed = std::erase(mStack, code);
    if (removed == 0) return false;
    // Leaving the stack gives up the lock too, or other codes would stay shut out. A code that was
    // not on the stack has returned above and keeps its lock.
    unlockTempBehaviour(code);
    return true;
}

int BehaviourManager::currentBehaviourCode() const {
    return mStack.empty() ? mDefaultCode : mStack.back();
}

bool BehaviourManager::isCurrentBehaviour(int code) const {
    // 0 means no behaviour, so it is never reported as current, even when the stack is empty and
    // the default is 0.
    return code != 0 && currentBehaviourCode() == code;
}

GenericBehaviour* BehaviourManager::currentBehaviour() const {
    const int code = currentBehaviourCode();
    return code == 0 ? nullptr : find(code);
}

// ---- overriding ----

bool BehaviourManager::overrideWithBehaviour(GenericBehaviour* behaviour) {
    if (!behaviour || behaviour->destroyed()) {
        world().log().warn("BehaviourManager on {}: cannot override with a missing behaviour",
                           gameObject().name());
        return false;
    }
    if (!subscribe(behaviour)) return false;
    GenericBehaviour* current = currentBehaviour();
    if (behaviour == current) {
        world().log().warn(
            "BehaviourManager on {}: behaviour {} is current; it cannot override itself",
            gameObject().name(), behaviour->behaviourCode());
        return false;
    }
    if (getTempLockStatus(behaviour->behaviourCode())) return false;
    // Destroyed overriders must go before the emptiness test, or they would pass for a running
    // override and the current behaviour would not hear that one begins.
    dropStale();
    const bool first = mOverriding.empty();
    // Overriding again moves the behaviour to the top instead of listing it twice.
    std::erase(mOverriding, engine::Ref<GenericBehaviour>(behaviour));
    mOverriding.emplace_back(behaviour);
    // Told once, when the first overrider arrives; further ones only stack on top. The list is
    // already updated, so isOverriding answers true inside the callback.
    if (first && current) current->onOverride();
    return true;
}

bool BehaviourManager::revokeOverridingBehaviour(GenericBehaviour* behaviour) {
    if (!behaviour) return false;
    const auto removed = std::erase(mOverriding, engine::Ref<GenericBehaviour>(behaviour));
    if (removed == 0) return false;
    // Leftover destroyed entries would keep the list from being empty and hold back onOverrideEnd.
    dropStale();
    if (mOverriding.empty())
        if (GenericBehaviour* current = currentBehaviour()) current->onOverrideEnd();
    return true;
}

bool BehaviourManager::isOverriding(const GenericBehaviour* behaviour) const {
    // A null argument asks whether anything overrides at all. Destroyed overriders still in the
    // list do not count.
    for (const auto& ref : mOverriding)
        if (GenericBehaviour* b = ref.get(); b && (!behaviour || b == behaviour)) return true;
    return false;
}

GenericBehaviour* BehaviourManager::activeBehaviour() const {
    // The newest living overrider wins, and the stack is consulted only when there is none.
    for (auto it = mOverriding.rbegin(); it != mOverriding.rend(); ++it)
        if (GenericBehaviour* b = it->get()) return b;
    return currentBehaviour();
}

// ---- temporary lock ----

bool BehaviourManager::lockTempBehaviour(int code) {
    if (code == 0) {
        world().log().warn("BehaviourManager on {}: 0 is no behaviour code; nothing locked",
                           gameObject().name());
        return false;
    }
    // The first code to lock keeps the lock. With 3 holding it, locking 3 again gives true and
    // locking 2 gives false without changing anything.
    if (!mTempLock) mTempLock = code;
    return *mTempLock == code;
}

void BehaviourManager::unlockTempBehaviour(int code) {
    if (mTempLock && *mTempLock == code) mTempLock.reset();
}

bool BehaviourManager::getTempLockStatus(int ignoredCode) const {
    // True only when some other code holds the lock. Passing 0 asks about any lock, since 0 can
    // never hold one.
    return mTempLock && *mTempLock != ignoredCode;
}

// ---- hooks ----

void BehaviourManager::dropStale() {
    // Works from the code stored in the entry, because a destroyed behaviour can no longer be
    // asked for its own.
    for (auto it = mBehaviours.begin(); it != mBehaviours.end();) {
        if (it->behaviour) {
            ++it;
            continue;
        }
        // A behaviour that is gone cannot stay current nor keep the lock.
        std::erase(mStack, it->code);
        unlockTempBehaviour(it->code);
        it = mBehaviours.erase(it);
    }
    std::erase_if(mOverriding, [](const engine::Ref<GenericBehaviour>& r) { return !r; });
}

void BehaviourManager::onStart() {
    mInput = &world().ensureSystem<engine::input::Input>();
    mJoystick = &world().ensureSystem<engine::input::VirtualControls>();
    pollAxes();
}

void BehaviourManager::onFrame() {
    pollAxes();
}

void BehaviourManager::onPhysicsStep() {
    // The order matters: destroyed behaviours go first so that none is picked, then the axes and
    // the grounded parameter are brought up to date, so the behaviour that runs last sees this
    // step's values.
    dropStale();
    pollAxes();
    if (mGroundedId != 0)
        if (engine::anim::Animator* anim = animator(); anim && anim->hasParameter(mGroundedId))
            anim->setBool(mGroundedId, isGrounded());
    // A disabled behaviour keeps its place as the active one, so nothing runs in its stead.
    if (GenericBehaviour* b = activeBehaviour(); b && b->isActiveAndEnabled())
        b->localPhysicsStep();
}

void BehaviourManager::onAfterMovement() {
    // The active behaviour is looked up afresh, so one that took over during the physics step gets
    // this call.
    if (GenericBehaviour* b = activeBehaviour(); b && b->isActiveAndEnabled())
        b->localAfterMovement();
}

}  // namespace kits::behaviour
