#pragma once
// The behaviour manager: the hub of the hero's behaviour rig. It owns the stick axes, knows
// the hero's physics body, animator, capsule and player camera, and runs exactly one
// behaviour per physics step: the last behaviour overriding, else the last registered one,
// else the default. Registering stacks a behaviour over the default; unregistering drops it
// again. A temporary lock held by one behaviour code (a jump, say) keeps every other code
// from registering or overriding until that code lets go.
//
// What stays true:
// - Disabled (the component's enabled flag), the manager moves nothing and steps nobody.
// - A behaviour that is not subscribed can be neither registered nor made the default.
// - Behaviours that are destroyed simply drop out; the default takes over again.
// - The sprint and can-sprint flags are class-wide: the game's stamina logic writes them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/raycast_hit.h"

namespace engine {
class Transform;
}
namespace engine::physics {
class RigidBody;
class CapsuleCollider;
}  // namespace engine::physics
namespace engine::anim {
class Animator;
}
namespace engine::input {
class Input;
class VirtualControls;
}  // namespace engine::input

namespace kits::behaviour {

class GenericBehaviour;
class OrbitCamera;

class BehaviourManager : public engine::Component {
  public:
    BehaviourManager();
    ~BehaviourManager() override;

    // ---- class-wide sprint state, written by the game's stamina logic ----
    inline static bool sprint = false;
    inline static bool canSprint = true;

    // ---- stick ----
    float h() const { return mH; }
    float v() const { return mV; }
    // Pins the axes to these values; the input devices are no longer read until
    // readAxesFromInput() is called.
    void setAxes(float h, float v);
    void setH(float h) { setAxes(h, mV); }
    void setV(float v) { setAxes(mH, v); }
    void readAxesFromInput();
    bool axesFromInput() const { return mAxesFromInput; }
    // Engine axes and joystick-kit axes read each frame and step; the larger magnitude wins.
    // An empty name is not read.
    void setInputAxisNames(std::string horizontal, std::string vertical);
    void setJoystickAxisNames(std::string horizontal, std::string vertical);

    // ---- the rig; unset parts are looked up on the hero the first time they are needed ----
    engine::physics::RigidBody* rigidBody() const;
    void setRigidBody(engine::physics::RigidBody* body);
    engine::anim::Animator* animator() const;
    void setAnimator(engine::anim::Animator* animator);
    engine::physics::CapsuleCollider* capsule() const;
    void setCapsule(engine::physics::CapsuleCollider* capsule);
    // Transform of the camera the stick is relative to; if unset, the orbit camera that
    // follows this hero (or else the first orbit camera of the world).
    engine::Transform* playerCamera() const;
    void setPlayerCamera(engine::Transform* camera);
    // The orbit camera on the player camera object (or one of its parents), if any.
    OrbitCamera* orbitCamera() const;

    // ---- turning ----
    // Share of the remaining turn made per physics step, 0..1.
    float turnSmoothing() const { return mTurnSmoothing; }
    void setTurnSmoothing(float t);
    const engine::Vec3& lastDirection() const { return mLastDirection; }
    void setLastDirection(const engine::Vec3& d) { mLastDirection = d; }
    // Turns the body a step towards the horizontal part of the last direction, upright.
    void repositioning();

    // ---- tests ----
    bool isGrounded() const;
    bool isMoving() const { return mH != 0 || mV != 0; }
    bool isSprinting() const { return sprint && isMoving() && canSprint; }
    // Layers the grounded test treats as ground, and how far below the capsule it looks.
    int groundMask() const { return mGroundMask; }
    void setGroundMask(int mask) { mGroundMask = mask; }
    float groundDistance() const { return mGroundDistance; }
    void setGroundDistance(float metres);

    // ---- animator parameters the manager owns ----
    int speedParameterId() const { return mSpeedId; }
    void setSpeedParameter(std::string_view name);
    // The bool parameter set from the grounded test every step; empty: none.
    void setGroundedParameter(std::string_view name);

    // ---- behaviours ----
    // Takes the behaviour on: it learns the manager and the speed-parameter id. A second
    // behaviour with a code already taken is refused, with a warning.
    bool subscribe(GenericBehaviour* behaviour);
    bool isSubscribed(int code) const { return find(code) != nullptr; }
    GenericBehaviour* find(int code) const;
    // Refused (false, with a warning) for a code no subscribed behaviour has.
    bool registerDefaultBehaviour(int code);
    int defaultBehaviourCode() const { return mDefaultCode; }
    // Stacks the behaviour over the default and makes it current. Refused (false) for an
    // unsubscribed code and while another code holds the temporary lock.
    bool registerBehaviour(int code);
    // Drops the behaviour from the stack (and any temporary lock it holds); the one below it,
    // finally the default, is current again. False when it was not registered.
    bool unregisterBehaviour(int code);
    bool isCurrentBehaviour(int code) const;
    // Code of the current behaviour; 0 when there is none.
    int currentBehaviourCode() const;
    GenericBehaviour* currentBehaviour() const;

    // ---- overriding ----
    // Puts `behaviour` over the current one for as long as it likes; the current behaviour
    // gets its override hook. Refused while another code holds the temporary lock.
    bool overrideWithBehaviour(GenericBehaviour* behaviour);
    bool revokeOverridingBehaviour(GenericBehaviour* behaviour);
    // Whether any behaviour (or this one) is overriding.
    bool isOverriding(const GenericBehaviour* behaviour = nullptr) const;
    // The behaviour the manager runs now: the last overriding one, else the current one.
    GenericBehaviour* activeBehaviour() const;

    // ---- temporary lock ----
    // Takes the lock for `code` if nobody holds it; true when `code` holds it afterwards.
    bool lockTempBehaviour(int code);
    // Lets go only if `code` holds the lock.
    void unlockTempBehaviour(int code);
    // True when the lock is held by a code other than `ignoredCode`.
    bool getTempLockStatus(int ignoredCode = 0) const;
    std::optional<int> tempLockHolder() const { return mTempLock; }

    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onAfterMovement() override;

  private:
    void pollAxes();
    void dropStale();
    engine::Transform& bodyTransform() const;
    // Whether something other than the hero lies within `distance` straight below `origin`.
    bool groundBelow(const engine::Vec3& origin, float distance) const;

    float mH = 0;
    float mV = 0;
    bool mAxesFromInput = true;
    std::string mInputH = "Horizontal";
    std::string mInputV = "Vertical";
    std::string mJoystickH = "HorizontalJoystick";
    std::string mJoystickV = "VerticalJoystick";
    engine::input::Input* mInput = nullptr;
    engine::input::VirtualControls* mJoystick = nullptr;

    mutable engine::Ref<engine::physics::RigidBody> mBody;
    mutable engine::Ref<engine::anim::Animator> mAnimator;
    mutable engine::Ref<engine::physics::CapsuleCollider> mCapsule;
    mutable engine::Ref<engine::GameObject> mCamera;

    float mTurnSmoothing = 0.1f;
    engine::Vec3 mLastDirection{0, 0, 0};
    int mGroundMask = ~0;
    float mGroundDistance = 0.1f;

    int mSpeedId = 0;
    int mGroundedId = 0;

    struct Entry {
        int code = 0;
        engine::Ref<GenericBehaviour> behaviour;
    };
    std::vector<Entry> mBehaviours;
    int mDefaultCode = 0;
    std::vector<int> mStack;
    std::vector<engine::Ref<GenericBehaviour>> mOverriding;
    std::optional<int> mTempLock;
    mutable std::vector<engine::physics::RaycastHit> mHits;
};

}  // namespace kits::behaviour
