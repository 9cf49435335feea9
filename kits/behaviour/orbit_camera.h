#pragma once
// The third-person orbit camera. It sits on the camera rig (its object, which carries the
// Camera or has it as a child) and, in the after-movement phase, places the rig around its
// target: the pivot is the target's position plus the pivot offset turned by the camera's
// yaw, and the rig stands at the pivot plus the camera offset turned by yaw and pitch,
// looking along the aim. Yaw and pitch follow the mouse, a look stick of the joystick kit
// and touch-pad axes; pitch stays inside the vertical limits.
//
// What stays true:
// - Disabled (the component's enabled flag), it leaves the rig where it is.
// - Offsets, the upper pitch limit and the field of view ease towards their targets; the
//   set-ers change only the targets, the resets bring back the defaults.
// - Nothing solid between the pivot and the rig: a cast from the pivot towards the
//   rig (a bundle of rays as wide as the collision radius) pulls the rig in front of the
//   first solid hit that is not part of the target. It snaps in at once and eases back out.
//   When the camera sits off the rig (a child placed away from it), the line from the
//   pivot to the camera itself is kept clear too, so the lens never ends under the street.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/raycast_hit.h"

namespace engine {
class Transform;
}
namespace engine::render {
class Camera;
}
namespace engine::input {
class Input;
class VirtualControls;
class TouchControls;
}  // namespace engine::input

namespace kits::behaviour {

class OrbitCamera : public engine::Component {
  public:
    // ---- target ----
    engine::Transform* target() const;
    void setTarget(engine::GameObject* target);

    // ---- offsets ----
    // The defaults the resets return to; setting one also makes it the current target.
    const engine::Vec3& pivotOffset() const { return mPivotOffset; }
    const engine::Vec3& camOffset() const { return mCamOffset; }
    void setPivotOffset(const engine::Vec3& offset);
    void setCamOffset(const engine::Vec3& offset);
    // The offsets the camera eases towards now.
    const engine::Vec3& targetPivotOffset() const { return mTargetPivot; }
    const engine::Vec3& targetCamOffset() const { return mTargetCam; }
    void setTargetOffsets(const engine::Vec3& pivot, const engine::Vec3& cam);
    void resetTargetOffsets();
    // The offsets in use this frame.
    const engine::Vec3& currentPivotOffset() const { return mPivot; }
    const engine::Vec3& currentCamOffset() const { return mCam; }

    // ---- angles, degrees; pitch is positive looking up ----
    float horizontalAngle() const { return mYaw; }
    float verticalAngle() const { return mPitch; }
    void setAngles(float horizontal, float vertical);
    float minVerticalAngle() const { return mMinPitch; }
    // The default upper limit, the one resetMaxVerticalAngle returns to.
    float maxVerticalAngle() const { return mMaxPitch; }
    // Kept so that min <= max, both within -89..89.
    void setVerticalAngleLimits(float minAngle, float maxAngle);
    // A temporary upper limit (flight looks further up); the limit eases towards it.
    void setMaxVerticalAngle(float angle);
    void resetMaxVerticalAngle();
    float targetMaxVerticalAngle() const { return mTargetMaxPitch; }
    float currentMaxVerticalAngle() const { return mCurrentMaxPitch; }

    // ---- look input; an empty name is not read ----
    void setMouseAxisNames(std::string x, std::string y);
    void setLookJoystickAxisNames(std::string x, std::string y);
    void setTouchAxisNames(std::string x, std::string y);
    // Degrees per unit of mouse axis, per second at full stick, per unit of touch axis.
    void setLookSpeeds(float mouseDegrees, float stickDegreesPerSecond, float touchDegrees);
    void setInvertVertical(bool invert) { mInvertY = invert; }

    // ---- swinging back behind the target ----
    // After `delay` seconds without look input, while the target moves, the view eases round
    // behind it at `rate` per second. A delay of 0 or less leaves the view where it was put.
    void setRecentre(float delaySeconds, float ratePerSecond);
    float recentreDelay() const { return mRecentreDelay; }

    // ---- easing, per second; larger is snappier ----
    float smoothing() const { return mSmooth; }
    void setSmoothing(float perSecond);

    // ---- field of view, degrees ----
    // Unset, the default is taken from the Camera at start (60 without one).
    float defaultFOV() const { return mDefaultFov.value_or(kFallbackFov); }
    void setDefaultFOV(float degrees);
    float targetFOV() const { return mTargetFov; }
    float fieldOfView() const { return mFov; }
    void setFOV(float degrees);
    void resetFOV();

    // ---- keeping out of walls ----
    int collisionMask() const { return mCollisionMask; }
    void setCollisionMask(int mask) { mCollisionMask = mask; }
    float collisionRadius() const { return mCollisionRadius; }
    void setCollisionRadius(float metres);
    // Whether the last placement was pulled in by something solid.
    bool blocked() const { return mBlocked; }

    // Places the rig now with every eased value at its target (after a cut, or in tests).
    void snap();

    void onStart() override;
    void onAfterMovement() override;

  private:
    static constexpr float kFallbackFov = 60;
    // True when the player turned the view this frame.
    bool readLook(float dt);
    void recentre(float dt);
    void place(float dt, bool snapAll);
    // Distance from the pivot the rig may stand at along `direction` (unit), at most `full`;
    // `side` and `up` span the rig's width.
    float clearDistance(const engine::Vec3& pivot, const engine::Vec3& direction,
                        const engine::Vec3& side, const engine::Vec3& up, float full) const;
    bool isTargetPart(const engine::physics::RaycastHit& hit) const;
    // Pulls the rig in so that nothing solid stands between the pivot and the camera.
    void keepLensClear(const engine::Vec3& pivot);
    engine::render::Camera* camera() const;

    engine::Ref<engine::GameObject> mTarget;

    engine::Vec3 mPivotOffset{0, 1.7f, 0};
    engine::Vec3 mCamOffset{0, 0, -3};
    engine::Vec3 mTargetPivot = mPivotOffset;
    engine::Vec3 mTargetCam = mCamOffset;
    engine::Vec3 mPivot = mPivotOffset;
    engine::Vec3 mCam = mCamOffset;

    float mYaw = 0;
    float mPitch = 0;
    float mMinPitch = -60;
    float mMaxPitch = 30;
    float mTargetMaxPitch = 30;
    float mCurrentMaxPitch = 30;

    std::string mMouseX = "Mouse X";
    std::string mMouseY = "Mouse Y";
    std::string mStickX = "HorizontalLook";
    std::string mStickY = "VerticalLook";
    std::string mTouchX = "Look X";
    std::string mTouchY = "Look Y";
    float mMouseSpeed = 3;
    float mStickSpeed = 180;
    float mTouchSpeed = 90;
    bool mInvertY = false;
    engine::input::Input* mInput = nullptr;
    engine::input::VirtualControls* mJoystick = nullptr;
    engine::input::TouchControls* mTouch = nullptr;

    float mSmooth = 10;

    float mRecentreDelay = 0;
    float mRecentreRate = 1.5f;
    float mSinceLook = 0;
    engine::Vec3 mLastTargetPosition{0};
    bool mHaveLastTarget = false;

    std::optional<float> mDefaultFov;
    float mTargetFov = kFallbackFov;
    float mFov = kFallbackFov;
    bool mFovChosen = false;  // the target is a chosen field of view, not the default

    int mCollisionMask = ~0;
    float mCollisionRadius = 0.2f;
    float mDistance = -1;  // eased distance of the rig from the pivot; < 0 before the first
    bool mBlocked = false;
    mutable std::vector<engine::physics::RaycastHit> mHits;
};

}  // namespace kits::behaviour
