#pragma once
// A procedural humanoid: seventeen bones posed every frame from the Animator on the same
// object. The pose is the weighted blend of the built-in clips its states name (cross-fades
// included), layer over layer by weight and bone mask; then two-bone IK pulls hands and feet
// towards the Animator's goals by their weights, and the head turns to the look-at target.
// The result is a world-space placement per bone (joint, end, rotation, length), enough for
// the renderer to draw a box or capsule per bone.
//
// The rig is evaluated by the AnimationSystem right after its Animator: the blended pose
// before the IK pass (so IK hooks can read bone positions of this frame), the IK solve after
// it. Without an enabled Animator it holds its last pose and follows its object.

#include <array>

#include "engine/anim/bone.h"
#include "engine/anim/state_machine.h"
#include "engine/core/component.h"

namespace engine::anim {

class Animator;

struct BonePose {
    Vec3 position{0, 0, 0};  // the joint the bone starts at
    Vec3 end{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float length = 0;
    float width = 0;  // thickness of the box or capsule drawn for it
};

class HumanoidRig : public Component {
  public:
    const BonePose& bone(Bone b) const { return mWorld[static_cast<std::size_t>(boneIndex(b))]; }
    const std::array<BonePose, kBoneCount>& bones() const { return mWorld; }
    // The blended local pose of this frame, before IK.
    const Pose& pose() const { return mPose; }
    // Size of the character relative to the rest layout (about 1.8 m tall).
    float scale() const { return mScale; }
    void setScale(float scale) { mScale = scale > 0 ? scale : mScale; }
    bool ikEnabled() const { return mIkEnabled; }
    void setIkEnabled(bool on) { mIkEnabled = on; }

    // Pose from the animator's states and the bones placed by it.
    void evaluatePose();
    // Hands, feet and head moved towards the animator's goals.
    void solveIk();
    void evaluate() {
        evaluatePose();
        solveIk();
    }
    std::uint64_t evaluatedFrame() const { return mFrame; }
    void setEvaluatedFrame(std::uint64_t frame) { mFrame = frame; }

    void onEnable() override;
    void onDisable() override;

  private:
    void blendLayers(const Animator& animator);
    void forward();
    void placeWorld(BoneMask bones = kAllBones);
    void solveLimb(Bone upper, const Vec3& targetChar, const Quat& goalRotChar,
                   float positionWeight, float rotationWeight, const Vec3& pole);
    void refreshChain(Bone upper);

    Pose mPose;
    Pose mScratch;
    Pose mLayerPose;
    PoseBlender mBlender;
    std::array<ClipSample, kMaxLayerSamples> mSamples{};
    // Character space (before the object's placement and scale).
    std::array<Vec3, kBoneCount> mCharPos{};
    std::array<Quat, kBoneCount> mCharRot{};
    std::array<BonePose, kBoneCount> mWorld{};
    float mScale = 1;
    bool mIkEnabled = true;
    bool mPosed = false;
    std::uint64_t mFrame = 0;
};

}  // namespace engine::anim
