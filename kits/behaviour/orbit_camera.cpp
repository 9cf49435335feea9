/*
 * Orbits a camera rig round a target object and keeps it from being hidden by walls. Setters
 * mostly store goal values (offsets, pitch limit, field of view), and the after-movement pass
 * eases the live values towards them. That pass reads look input into yaw and pitch, may swing the
 * yaw behind a moving target, then places the rig. Placement casts rays from a pivot near the
 * target and shortens the camera's distance to fit. Values that are not finite are refused, since
 * they would otherwise persist in the eased state.
 */
#include "kits/behaviour/orbit_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "kits/camera/motion_comfort.h"

namespace kits::behaviour {

using engine::Vec3;
namespace physics = engine::physics;

namespace {
// Pitch bounds stay within this many degrees of level, short of straight up or down.
constexpr float kPitchLimit = 89;

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// ---- target ----

engine::Transform* OrbitCamera::target() const {
    return mTarget ? &mTarget->transform() : nullptr;
}

void OrbitCamera::setTarget(engine::GameObject* target) {
    mTarget = target ? target->ref() : engine::Ref<engine::GameObject>();
}

// ---- offsets ----

void OrbitCamera::setPivotOffset(const Vec3& offset) {
    if (!finite(offset)) {
        world().log().warn("OrbitCamera on {}: pivot offset must be finite; kept", name());
        return;
    }
    // Sets both the resting offset and the goal; the live mPivot still eases over in place(), so
    // the view does not jump.
    mPivotOffset = mTargetPivot = offset;
}

void OrbitCamera::setCamOffset(const Vec3& offset) {
    if (!finite(offset)) {
        world().log().warn("OrbitCamera on {}: camera offset must be finite; kept", name());
        return;
    }
    mCamOffset = mTargetCam = offset;
}

// Changes only the goals. The resting offsets stay as they were, which is what
// resetTargetOffsets() returns to.
void OrbitCamera::setTargetOffsets(const Vec3& pivot, const Vec3& cam) {
    if (!finite(pivot) || !finite(cam)) {
        world().log().warn("OrbitCamera on {}: target offsets must be finite; kept", name());
        return;
    }
    mTargetPivot = pivot;
    mTargetCam = cam;
}

void OrbitCamera::resetTargetOffsets() {
    mTargetPivot = mPivotOffset;
    mTargetCam = mCamOffset;
}

// ---- angles ----

void OrbitCamera::setAngles(float horizontal, float vertical) {
    if (!std::isfinite(horizontal) || !std::isfinite(vertical)) {
        world().log().warn("OrbitCamera on {}: angles must be finite; kept {}, {}", name(), mYaw,
                           mPitch);
        return;
    }
    // The remainder keeps yaw within -180..180, so 270 is stored as -90.
    mYaw = std::remainder(horizontal, 360.0f);
    mPitch = std::clamp(vertical, mMinPitch, mCurrentMaxPitch);
}

void OrbitCamera::setVerticalAngleLimits(float minAngle, float maxAngle) {
    if (!std::isfinite(minAngle) || !std::isfinite(maxAngle) || minAngle > maxAngle) {
        world().log().warn("OrbitCamera on {}: vertical limits {}..{} refused; kept {}..{}", name(),
                           minAngle, maxAngle, mMinPitch, mMaxPitch);
        return;
    }
    // Clamping both ends the same way keeps them in order: 100..120 becomes 89..89.
    mMinPitch = std::clamp(minAngle, -kPitchLimit, kPitchLimit);
    mMaxPitch = std::clamp(maxAngle, -kPitchLimit, kPitchLimit);
    // New limits hold at once, without the easing that setMaxVerticalAngle() gets, so the pitch
    // can be clamped right here.
    mTargetMaxPitch = mCurrentMaxPitch = mMaxPitch;
    mPitch = std::clamp(mPitch, mMinPitch, mCurrentMaxPitch);
}

void OrbitCamera::setMaxVerticalAngle(float angle) {
    if (!std::isfinite(angle)) {
        world().log().warn("OrbitCamera on {}: maximum vertical angle must be finite; kept {}",
                           name(), mTargetMaxPitch);
        return;
    }
    // The goal may lie above mMaxPitch but never below mMinPitch. place() eases the limit in use
    // towards it, so lowering it tilts the view down gradually.
    mTargetMaxPitch = std::clamp(angle, mMinPitch, kPitchLimit);
}

void OrbitCamera::resetMaxVerticalAngle() {
    mTargetMaxPitch = mMaxPitch;
}

// ---- look input ----

void OrbitCamera::setMouseAxisNames(std::string x, std::string y) {
    mMouseX = std::move(x);
    mMouseY = std::move(y);
}

void OrbitCamera::setLookJoystickAxisNames(std::string x, std::string y) {
    mStickX = std::move(x);
    mStickY = std::move(y);
}

void OrbitCamera::setTouchAxisNames(std::string x, std::string y) {
    mTouchX = std::move(x);
    mTouchY = std::move(y);
}

void OrbitCamera::setLookSpeeds(float mouseDegrees, float stickDegreesPerSecond,
                                float touchDegrees) {
    if (!std::isfinite(mouseDegrees) || !std::isfinite(stickDegreesPerSecond) ||
        !std::isfinite(touchDegrees)) {
        world().log().warn("OrbitCamera on {}: look speeds must be finite; kept", name());
        return;
    }
    mMouseSpeed = mouseDegrees;
    mStickSpeed = stickDegreesPerSecond;
    mTouchSpeed = touchDegrees;
}

// Adds this frame's look input to yaw and pitch and tells whether there was any, which restarts
// the recentring delay.
bool OrbitCamera::readLook(float dt) {
    // Paused: the view holds still even if the mouse moves.
    if (world().time().timeScale == 0) return false;
    float dx = 0;
    float dy = 0;
    if (mInput) {
        // Mouse and touch values count as movement since the last frame and are not scaled by dt.
        // The stick is a rate: held at 1 with a speed of 120, it adds 2.4 degrees in a 0.02 s
        // frame.
        if (!mMouseX.empty()) dx += mInput->findAxis(mMouseX).value_or(0.0f) * mMouseSpeed;
        if (!mMouseY.empty()) dy += mInput->findAxis(mMouseY).value_or(0.0f) * mMouseSpeed;
    }
    if (mJoystick) {
        if (!mStickX.empty() && mJoystick->hasAxis(mStickX))
            dx += mJoystick->axis(mStickX) * mStickSpeed * dt;
        if (!mStickY.empty() && mJoystick->hasAxis(mStickY))
            dy += mJoystick->axis(mStickY) * mStickSpeed * dt;
    }
    if (mTouch) {
        if (!mTouchX.empty() && mTouch->hasAxis(mTouchX)) dx += mTouch->axis(mTouchX) * mTouchSpeed;
        if (!mTouchY.empty() && mTouch->hasAxis(mTouchY)) dy += mTouch->axis(mTouchY) * mTouchSpeed;
    }
    if (mInvertY) dy = -dy;
    // One bad axis drops the whole look for this frame; a NaN added to mYaw would never leave it.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
    mYaw = std::remainder(mYaw + dx, 360.0f);
    // Left unclamped here; place() clamps it later in the same pass.
    mPitch += dy;
    return dx != 0 || dy != 0;
}

void OrbitCamera::setRecentre(float delaySeconds, float ratePerSecond) {
    // A delay of zero or less is accepted and turns recentring off. The negated comparison also
    // refuses a NaN rate.
    if (!std::isfinite(delaySeconds) || !(ratePerSecond > 0) || !std::isfinite(ratePerSecond)) {
        world().log().warn("OrbitCamera on {}: recentring {} s at {}/s refused; kept", name(),
                           delaySeconds, ratePerSecond);
        return;
    }
    mRecentreDelay = delaySeconds;
    mRecentreRate = ratePerSecond;
}

// Swings the yaw gradually behind the target once the look input has rested for the delay and the
// target is moving away.
void OrbitCamera::recentre(float dt) {
    const engine::Transform* t = target();
    if (!t || dt <= 0) return;
    const Vec3 at = t->position();
    Vec3 step = at - mLastTargetPosition;
    step.y = 0;
    // Moving means faster than 0.5 units per second over the ground: more than 0.01 in a 0.02 s
    // frame. It also guarantees a non-zero step for the normalize below.
    const bool moving = mHaveLastTarget && glm::length(step) > 0.5f * dt;
    // Stored before the early return, so the step always spans one pass and does not pile up while
    // recentring waits.
    mLastTargetPosition = at;
    mHaveLastTarget = true;
    if (mRecentreDelay <= 0 || mSinceLook < mRecentreDelay || !moving) return;
    // Only while he heads away from the camera: running toward it, swinging round behind him
    // would turn his way again and again.
    const float yaw = mYaw * engine::kDegToRad;
    // A dot product of 0.3 is about 72 degrees, so headings further than that from the view
    // direction leave the yaw alone.
    if (glm::dot(glm::normalize(step), Vec3(std::sin(yaw), 0, std::cos(yaw))) < 0.3f) return;
    const Vec3 f = t->forward();
    // Facing straight up or down (crawling a wall) he has no heading to swing behind.
    if (f.x * f.x + f.z * f.z < 0.25f) return;
    const float behind = std::atan2(f.x, f.z) * engine::kRadToDeg;
    // Takes the short way round: from yaw -170 to 170 the difference of 340 becomes -20.
    const float turn = std::remainder(behind - mYaw, 360.0f);
    // The exponential share makes the swing independent of frame rate: two half-length frames
    // cover as much as one whole frame.
    const float k = 1.0f - std::exp(-mRecentreRate * dt);
    mYaw = std::remainder(mYaw + turn * k, 360.0f);
}

// ---- easing and field of view ----

void OrbitCamera::setSmoothing(float perSecond) {
    if (!(perSecond > 0) || !std::isfinite(perSecond)) {
        world().log().warn("OrbitCamera on {}: smoothing must be positive; kept {}", name(),
                           mSmooth);
        return;
    }
    mSmooth = perSecond;
}

void OrbitCamera::setDefaultFOV(float degrees) {
    if (!(degrees >= 1 && degrees <= 179)) {
        world().log().warn("OrbitCamera on {}: field of view {} refused (1..179); kept {}", name(),
                           degrees, defaultFOV());
        return;
    }
    mDefaultFov = degrees;
}

void OrbitCamera::setFOV(float degrees) {
    if (!(degrees >= 1 && degrees <= 179)) {
        world().log().warn("OrbitCamera on {}: field of view {} refused (1..179); kept {}", name(),
                           degrees, mTargetFov);
        return;
    }
    mTargetFov = degrees;
    // Remembers an explicit choice, so onStart() does not replace it with the default.
    mFovChosen = true;
}

void OrbitCamera::resetFOV() {
    mTargetFov = defaultFOV();
    mFovChosen = false;
}

engine::render::Camera* OrbitCamera::camera() const {
    return getComponentInChildren<engine::render::Camera>(true);
}

// ---- keeping out of walls ----

void OrbitCamera::setCollisionRadius(float metres) {
    if (!(metres > 0) || !std::isfinite(metres)) {
        world().log().warn("OrbitCamera on {}: collision radius must be positive; kept {}", name(),
                           mCollisionRadius);
        return;
    }
    mCollisionRadius = metres;
}

// Checks the collider's object and also its rigid body's object, since either may belong to the
// target's hierarchy.
bool OrbitCamera::isTargetPart(const physics::RaycastHit& hit) const {
    const engine::Transform* t = target();
    if (!t) return false;
    const auto part = [t](const engine::GameObject* o) {
        return o && (&o->transform() == t || o->transform().isChildOf(*t));
    };
    return part(hit.gameObject) || (hit.rigidbody && part(&hit.rigidbody->gameObject()));
}

// Returns how far the rig may go from the pivot along `direction`, which must be unit length, as
// must `side` and `up`. With full 4, radius 0.2 and the nearest hit at 3, the result is 2.8; with
// no hit it is exactly full.
float OrbitCamera::clearDistance(const Vec3& pivot, const Vec3& direction, const Vec3& side,
                                 const Vec3& up, float full) const {
    auto* physicsWorld = world().system<physics::PhysicsWorld>();
    if (!physicsWorld) return full;
    // A bundle of rays as wide as the rig: one from the pivot and one each side of it.
    const Vec3 offsets[] = {{0, 0, 0},
                            side * mCollisionRadius,
                            -side * mCollisionRadius,
                            up * mCollisionRadius,
                            -up * mCollisionRadius};
    float nearest = full;
    for (const Vec3& offset : offsets) {
        const bool centre = offset == Vec3(0);
        physicsWorld->raycastAll(pivot + offset, direction, full, mHits, mCollisionMask,
                                 physics::QueryTriggers::Ignore);
        // Stops at the first hit that is not the target's, so it relies on the hits coming nearest
        // first.
        for (const physics::RaycastHit& hit : mHits) {
            // The target's own colliders are looked through.
            if (isTargetPart(hit)) continue;
            // A side ray that starts inside a wall the target leans on says nothing.
            if (!centre && hit.distance < 1e-3f) break;
            nearest = std::min(nearest, hit.distance);
            break;
        }
    }
    if (nearest >= full) return full;
    // Stand off by the rig's radius, so the near plane stays on this side of the hit.
    return std::max(0.0f, nearest - mCollisionRadius);
}

// ---- placement ----

void OrbitCamera::place(float dt, bool snapAll) {
    const engine::Transform* t = target();
    if (!t) return;
    const float k = snapAll ? 1.0f : 1.0f - std::exp(-mSmooth * dt);
    mPivot = glm::mix(mPivot, mTargetPivot, k);
    mCam = glm::mix(mCam, mTargetCam, k);
    mCurrentMaxPitch = engine::lerp(mCurrentMaxPitch, mTargetMaxPitch, k);
    // Clamped after the limit has eased. The inner max keeps the clamp's bounds in order.
    mPitch = std::clamp(mPitch, mMinPitch, std::max(mMinPitch, mCurrentMaxPitch));

    const engine::Quat yaw = engine::angleAxis(mYaw, engine::axis::up);
    // A positive turn about +X pitches the view down, so looking up turns the other way.
    const engine::Quat aim = yaw * engine::angleAxis(-mPitch, engine::axis::right);
    // The pivot offset turns with yaw only, while the camera offset below turns with pitch too, so
    // looking up or down swings the rig about a steady pivot.
    const Vec3 pivot = t->position() + yaw * mPivot;
    const Vec3 offset = aim * mCam;
    const float full = glm::length(offset);
    Vec3 position = pivot + offset;
    mBlocked = false;
    // A camera offset of almost no length has no direction to cast along; the rig then sits on the
    // pivot.
    if (full > 1e-4f) {
        const Vec3 direction = offset / full;
        // mDistance carries over between frames. If clear drops from 4 to 2.8 it becomes 2.8 at
        // once; when clear returns to 4 with k at 0.1, it grows to 2.92. A negative mDistance is
        // replaced outright.
        const float clear = clearDistance(pivot, direction, aim * engine::axis::right,
                                          aim * engine::axis::up, full);
        mBlocked = clear < full - 1e-4f;
        // In at once so no wall ever shows between; back out gently.
        if (snapAll || mDistance < 0 || clear < mDistance)
            mDistance = clear;
        else
            mDistance = engine::lerp(mDistance, clear, k);
        position = pivot + direction * mDistance;
    }
    // The rig must be moved before keepLensClear(), which reads the lens position that results.
    transform().setPositionAndRotation(position, aim);
    keepLensClear(pivot);

    // With reduced motion the view never zooms on its own (a flight's or an aim's widening).
    const auto* comfort = world().system<kits::camera::MotionComfort>();
    const float wanted = comfort && comfort->reduceMotion ? defaultFOV() : mTargetFov;
    mFov = snapAll ? wanted : engine::lerp(mFov, wanted, k);
    if (engine::render::Camera* cam = camera()) cam->setFieldOfView(mFov);
}

void OrbitCamera::keepLensClear(const Vec3& pivot) {
    engine::render::Camera* cam = camera();
    // A camera on the rig object itself needs no second test, as place() has just cleared that
    // same line.
    if (!cam || &cam->gameObject() == &gameObject()) return;
    // The camera may sit off the rig (a crawl offset can put it under the street): what
    // must stay clear is the line from the pivot to the lens itself.
    const Vec3 lens = cam->transform().position();
    const Vec3 toLens = lens - pivot;
    const float full = glm::length(toLens);
    if (full < 1e-4f) return;
    const Vec3 direction = toLens / full;
    const engine::Transform& rig = transform();
    const float clear = clearDistance(pivot, direction, rig.right(), rig.up(), full);
    if (clear >= full - 1e-4f) return;
    mBlocked = true;
    // Shifts the whole rig towards the pivot by the missing length: full 4 and clear 3 move it by
    // 1. The shift is worked out afresh on each placement and is not eased.
    transform().setPosition(rig.position() + direction * (clear - full));
}

void OrbitCamera::snap() {
    place(0, true);
}

void OrbitCamera::onStart() {
    mInput = &world().ensureSystem<engine::input::Input>();
    mJoystick = &world().ensureSystem<engine::input::VirtualControls>();
    mTouch = &world().ensureSystem<engine::input::TouchControls>();
    if (!mTarget)
        if (engine::GameObject* player = world().findWithTag("Player")) setTarget(player);
    // A default set before the start wins over the camera's own field of view.
    if (!mDefaultFov) {
        const engine::render::Camera* cam = camera();
        mDefaultFov = cam ? cam->fieldOfView() : kFallbackFov;
    }
    if (!mFovChosen) mTargetFov = *mDefaultFov;
    // Start behind the target, looking the way it faces.
    if (const engine::Transform* t = target()) {
        const Vec3 f = t->forward();
        if (f.x * f.x + f.z * f.z > 1e-8f) mYaw = std::atan2(f.x, f.z) * engine::kRadToDeg;
    }
    // Comes last because it needs the target, yaw and field of view settled above; the view then
    // starts in place instead of gliding in.
    snap();
}

void OrbitCamera::onAfterMovement() {
    const float dt = world().time().deltaTime;
    // Look input comes first, so a touch of the controls holds off recentring in the same frame;
    // placing comes last to use the final yaw.
    mSinceLook = readLook(dt) ? 0 : mSinceLook + dt;
    recentre(dt);
    place(dt, false);
}

}  // namespace kits::behaviour
