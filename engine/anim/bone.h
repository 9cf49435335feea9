#pragma once
// The humanoid skeleton every procedural clip and the rig agree on: seventeen bones, their
// parents and their rest layout in the character's own frame (Y up, +Z forward, +X right,
// feet at the origin). A Pose is a set of bone rotations relative to that rest layout plus
// an offset of the hips, so poses blend without knowing which clip made them.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace engine::anim {

enum class Bone : std::uint8_t {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    Count
};
constexpr int kBoneCount = static_cast<int>(Bone::Count);
constexpr int boneIndex(Bone b) {
    return static_cast<int>(b);
}

// A set of bones, one bit per Bone.
using BoneMask = std::uint32_t;
constexpr BoneMask kAllBones = (1u << kBoneCount) - 1u;
constexpr BoneMask boneBit(Bone b) {
    return 1u << boneIndex(b);
}

std::string_view boneName(Bone b);
std::optional<Bone> boneFromName(std::string_view name);
// A named group of bones ("upperBody", "lowerBody", "leftArm", ...) or a single bone name.
std::optional<BoneMask> boneGroupFromName(std::string_view name);

struct BoneRest {
    Bone parent;  // Hips is its own parent
    Vec3 offset;  // joint position relative to the parent's joint, in the parent's rest frame
    Vec3 direction;
    float length;
    float width;  // thickness for drawing
};
const BoneRest& boneRest(Bone b);
// Height of the hips joint above the feet in the rest layout.
float restHipsHeight();

struct Pose {
    std::array<Quat, kBoneCount> rotation;
    Vec3 hipsOffset{0, 0, 0};

    Pose() { setRest(); }
    void setRest();
    Quat& operator[](Bone b) { return rotation[boneIndex(b)]; }
    const Quat& operator[](Bone b) const { return rotation[boneIndex(b)]; }
};

// Accumulates weighted poses and resolves them into one; weight left over goes to the rest
// pose, so an empty blend is the rest pose.
class PoseBlender {
  public:
    void clear();
    void add(const Pose& pose, float weight);
    // With `fillRest` the weight short of 1 goes to the rest pose; without, the poses added
    // are normalised among themselves.
    void resolve(Pose& out, bool fillRest = true) const;
    float totalWeight() const { return mWeight; }

  private:
    std::array<Quat, kBoneCount> mRotation;
    Vec3 mHips{0, 0, 0};
    float mWeight = 0;
};

// Blends `over` into `base` by `weight`, for the bones of `mask` only.
void overridePose(Pose& base, const Pose& over, float weight, BoneMask mask);

}  // namespace engine::anim
