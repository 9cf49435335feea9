#pragma once
// The Animator component: runs an AnimatorController on its object. Each frame, in the
// animation phase, its AnimationSystem advances parameters and states, delivers root motion
// and runs the IK pass; a HumanoidRig on the same object turns the result into bones.
//
// Root motion rule: every frame the Animator advances, the frame's motion goes to
// onRootMotion of every live component on its object. If a component has said it handles
// root motion (setRootMotionHandledByScript(true), typically in its onCreate), the Animator
// never moves the Transform itself: the handler decides, and may call
// applyBuiltinRootMotion(). Otherwise the Animator applies the motion to the Transform when
// applyRootMotion is on, before the hooks run. The motion is computed either way, so
// deltaPosition and velocity are always readable.
//
// IK rule: after root motion, if any layer is marked for an IK pass, the goal and look-at
// weights are reset to 0 and onIkPass(layer) is called on every live component of the
// object for each such layer; goals set there are solved by the HumanoidRig that frame.
//
// A disabled Animator (or one on an inactive object) advances nothing; its parameters can
// still be set. Parameters that do not exist, or are of another type, are ignored with one
// warning in the log per name.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/root_motion.h"
#include "engine/anim/state_machine.h"
#include "engine/core/component.h"

namespace engine::anim {

enum class IkGoal : std::uint8_t { LeftFoot, RightFoot, LeftHand, RightHand };
constexpr int kIkGoalCount = 4;

struct IkTarget {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0;
    float rotationWeight = 0;
};

// What a layer plays; name is empty when there is nothing (no controller, no fade).
struct AnimatorStateInfo {
    std::string_view name;
    int nameHash = 0;
    float normalizedTime = 0;
    float length = 0;  // seconds at speed 1
    float speed = 0;
    bool loop = false;
    bool isName(std::string_view n) const { return !name.empty() && name == n; }
};

enum class AnimatorUpdateMode : std::uint8_t { Normal, UnscaledTime };

class Animator : public Component {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    static int stringToHash(std::string_view name) { return anim::stringToHash(name); }

    // ---- controller ----
    void setController(std::shared_ptr<const AnimatorController> controller);
    // Loads from a file; on bad data logs the loader's message and keeps the old controller.
    bool loadController(const std::string& path);
    const AnimatorController* controller() const { return mMachine.controller(); }
    // Parameters to their defaults, layers to their default states.
    void rebind() { mMachine.reset(); }

    // ---- parameters ----
    void setFloat(std::string_view name, float value);
    void setFloat(int id, float value);
    void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void setFloat(int id, float value, float dampTime, float deltaTime);
    float getFloat(std::string_view name) const;
    float getFloat(int id) const;
    void setBool(std::string_view name, bool value);
    void setBool(int id, bool value);
    bool getBool(std::string_view name) const;
    bool getBool(int id) const;
    void setInteger(std::string_view name, int value);
    void setInteger(int id, int value);
    int getInteger(std::string_view name) const;
    int getInteger(int id) const;
    void setTrigger(std::string_view name);
    void setTrigger(int id);
    void resetTrigger(std::string_view name);
    void resetTrigger(int id);
    bool hasParameter(std::string_view name) const { return hasParameter(stringToHash(name)); }
    bool hasParameter(int id) const { return mMachine.parameterIndex(id) >= 0; }

    // ---- states ----
    // layer -1: the first layer holding the state. Takes effect at once.
    void play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Fades over `seconds`; 0 is a plain play.
    void crossFade(std::string_view state, float seconds, int layer = -1,
                   float normalizedTimeOffset = 0);
    int layerCount() const { return mMachine.layerCount(); }
    int layerIndex(std::string_view name) const;
    std::string_view layerName(int layer) const;
    float layerWeight(int layer) const { return mMachine.layerWeight(layer); }
    void setLayerWeight(int layer, float weight) { mMachine.setLayerWeight(layer, weight); }
    AnimatorStateInfo currentStateInfo(int layer) const;
    AnimatorStateInfo nextStateInfo(int layer) const;
    bool isInTransition(int layer) const { return mMachine.inTransition(layer); }
    float transitionProgress(int layer) const { return mMachine.transitionProgress(layer); }
    const StateMachine& stateMachine() const { return mMachine; }

    // ---- playback ----
    float speed() const { return mSpeed; }
    // Negative plays backwards.
    void setSpeed(float speed) { mSpeed = speed; }
    AnimatorUpdateMode updateMode() const { return mUpdateMode; }
    void setUpdateMode(AnimatorUpdateMode mode) { mUpdateMode = mode; }

    // ---- root motion ----
    bool applyRootMotion() const { return mApplyRootMotion; }
    void setApplyRootMotion(bool on) { mApplyRootMotion = on; }
    bool rootMotionHandledByScript() const { return mHandledByScript; }
    void setRootMotionHandledByScript(bool handled) { mHandledByScript = handled; }
    // Moves the Transform by this frame's motion; for handlers that want it unchanged.
    void applyBuiltinRootMotion();
    const RootMotion& rootMotion() const { return mRootMotion; }
    Vec3 deltaPosition() const { return mRootMotion.deltaPosition; }
    Quat deltaRotation() const { return mRootMotion.deltaRotation; }
    Vec3 velocity() const { return mRootMotion.velocity; }
    // The hips in world space, as the rig last placed them (the object's own placement
    // plus the rest hip height when there is no rig).
    Vec3 bodyPosition() const;
    Quat bodyRotation() const;

    // ---- inverse kinematics ----
    void setIkPosition(IkGoal goal, const Vec3& position) { target(goal).position = position; }
    void setIkRotation(IkGoal goal, const Quat& rotation) { target(goal).rotation = rotation; }
    void setIkPositionWeight(IkGoal goal, float w) { target(goal).positionWeight = clamp01(w); }
    void setIkRotationWeight(IkGoal goal, float w) { target(goal).rotationWeight = clamp01(w); }
    Vec3 ikPosition(IkGoal goal) const { return target(goal).position; }
    Quat ikRotation(IkGoal goal) const { return target(goal).rotation; }
    float ikPositionWeight(IkGoal goal) const { return target(goal).positionWeight; }
    float ikRotationWeight(IkGoal goal) const { return target(goal).rotationWeight; }
    const IkTarget& ikTarget(IkGoal goal) const { return target(goal); }
    void setLookAtPosition(const Vec3& position) { mLookAt = position; }
    void setLookAtWeight(float weight) { mLookAtWeight = clamp01(weight); }
    Vec3 lookAtPosition() const { return mLookAt; }
    float lookAtWeight() const { return mLookAtWeight; }

    // ---- driven by the AnimationSystem, in this order ----
    void update(float dt);
    void deliverRootMotion();
    void runIkPass();
    // Set by the rig after it has posed the bones.
    void setBodyPose(const Vec3& position, const Quat& rotation);

    void onEnable() override;
    void onDisable() override;

  private:
    IkTarget& target(IkGoal g) { return mIk[static_cast<std::size_t>(g)]; }
    const IkTarget& target(IkGoal g) const { return mIk[static_cast<std::size_t>(g)]; }
    AnimatorStateInfo info(int layer, const StateMachine::PlayingState& p) const;
    // Logs once per parameter when an access missed; `name` is empty for calls by id.
    void report(StateMachine::Access access, int id, std::string_view name,
                std::string_view type) const;

    StateMachine mMachine;
    float mSpeed = 1;
    AnimatorUpdateMode mUpdateMode = AnimatorUpdateMode::Normal;
    bool mApplyRootMotion = true;
    bool mHandledByScript = false;
    RootMotion mRootMotion;
    std::array<IkTarget, kIkGoalCount> mIk{};
    Vec3 mLookAt{0, 0, 0};
    float mLookAtWeight = 0;
    bool mHasBodyPose = false;
    Vec3 mBodyPosition{0, 0, 0};
    Quat mBodyRotation{1, 0, 0, 0};
    mutable std::vector<int> mWarned;
};

}  // namespace engine::anim
