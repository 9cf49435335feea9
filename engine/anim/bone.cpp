/*
 * Holds the fixed tables of the skeleton and the arithmetic that mixes poses. Names, rest layout
 * and masks all go by a bone's enum value, so the enum and the tables must change together. To
 * blend, a PoseBlender is cleared, fed through add() and read with resolve(), which leaves its
 * sums untouched; overridePose() instead lays one finished pose over another for chosen bones.
 */
#include "engine/anim/bone.h"

namespace engine::anim {

namespace {

constexpr std::array<std::string_view, kBoneCount> kNames = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};

constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kDown{0, -1, 0};
constexpr Vec3 kForward{0, 0, 1};
constexpr float kHipsHeight = 0.95f;

// Row i belongs to bone i. Along a limb or the spine, a joint's offset repeats its parent's length
// (0.44 for the upper leg, then -0.44 for the lower leg's joint), so the two numbers must be
// edited together. The leg chain adds up to a foot joint at 0.95 - 0.02 - 0.44 - 0.42 = 0.07 above
// the ground.
const std::array<BoneRest, kBoneCount> kRest = {{
    {Bone::Hips, {0, kHipsHeight, 0}, kUp, 0.12f, 0.30f},
    {Bone::Hips, {0, 0.12f, 0}, kUp, 0.18f, 0.28f},
    {Bone::Spine, {0, 0.18f, 0}, kUp, 0.24f, 0.34f},
    {Bone::Chest, {0, 0.24f, 0}, kUp, 0.08f, 0.09f},
    {Bone::Neck, {0, 0.08f, 0}, kUp, 0.22f, 0.20f},
    {Bone::Chest, {-0.19f, 0.21f, 0}, kDown, 0.29f, 0.10f},
    {Bone::LeftUpperArm, {0, -0.29f, 0}, kDown, 0.26f, 0.08f},
    {Bone::LeftLowerArm, {0, -0.26f, 0}, kDown, 0.09f, 0.08f},
    {Bone::Chest, {0.19f, 0.21f, 0}, kDown, 0.29f, 0.10f},
    {Bone::RightUpperArm, {0, -0.29f, 0}, kDown, 0.26f, 0.08f},
    {Bone::RightLowerArm, {0, -0.26f, 0}, kDown, 0.09f, 0.08f},
    {Bone::Hips, {-0.1f, -0.02f, 0}, kDown, 0.44f, 0.15f},
    {Bone::LeftUpperLeg, {0, -0.44f, 0}, kDown, 0.42f, 0.11f},
    {Bone::LeftLowerLeg, {0, -0.42f, 0}, kForward, 0.18f, 0.09f},
    {Bone::Hips, {0.1f, -0.02f, 0}, kDown, 0.44f, 0.15f},
    {Bone::RightUpperLeg, {0, -0.44f, 0}, kDown, 0.42f, 0.11f},
    {Bone::RightLowerLeg, {0, -0.42f, 0}, kForward, 0.18f, 0.09f},
}};

constexpr BoneMask bits(std::initializer_list<Bone> bones) {
    BoneMask m = 0;
    for (Bone b : bones)
        m |= boneBit(b);
    return m;
}

constexpr BoneMask kLeftArm = bits({Bone::LeftUpperArm, Bone::LeftLowerArm, Bone::LeftHand});
constexpr BoneMask kRightArm = bits({Bone::RightUpperArm, Bone::RightLowerArm, Bone::RightHand});
constexpr BoneMask kLeftLeg = bits({Bone::LeftUpperLeg, Bone::LeftLowerLeg, Bone::LeftFoot});
constexpr BoneMask kRightLeg = bits({Bone::RightUpperLeg, Bone::RightLowerLeg, Bone::RightFoot});
constexpr BoneMask kHead = bits({Bone::Neck, Bone::Head});
// Leaves out the hips, which belong to "lowerBody": these 10 bones and the 7 there cover all
// seventeen without overlap.
constexpr BoneMask kUpperBody = bits({Bone::Spine, Bone::Chest}) | kHead | kLeftArm | kRightArm;

struct Group {
    std::string_view name;
    BoneMask mask;
};
constexpr std::array<Group, 10> kGroups = {{
    {"all", kAllBones},
    {"upperBody", kUpperBody},
    {"lowerBody", boneBit(Bone::Hips) | kLeftLeg | kRightLeg},
    {"arms", kLeftArm | kRightArm},
    {"leftArm", kLeftArm},
    {"rightArm", kRightArm},
    {"legs", kLeftLeg | kRightLeg},
    {"leftLeg", kLeftLeg},
    {"rightLeg", kRightLeg},
    {"head", kHead},
}};

}  // namespace

std::string_view boneName(Bone b) {
    const int i = boneIndex(b);
    return i >= 0 && i < kBoneCount ? kNames[static_cast<std::size_t>(i)] : std::string_view{};
}

std::optional<Bone> boneFromName(std::string_view name) {
    for (int i = 0; i < kBoneCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<Bone>(i);
    return std::nullopt;
}

// Groups are tried before single bones and case matters: "head" gives neck and head together,
// "Head" the one bone.
std::optional<BoneMask> boneGroupFromName(std::string_view name) {
    for (const Group& g : kGroups)
        if (g.name == name) return g.mask;
    if (auto b = boneFromName(name)) return boneBit(*b);
    return std::nullopt;
}

// The index is not checked, so the argument must be a real bone and not Bone::Count.
const BoneRest& boneRest(Bone b) {
    return kRest[static_cast<std::size_t>(boneIndex(b))];
}

float restHipsHeight() {
    return kHipsHeight;
}

void Pose::setRest() {
    rotation.fill(identityRotation());
    hipsOffset = Vec3(0);
}

void PoseBlender::clear() {
    // All-zero quaternions are the empty sum, not a rotation; starting from identity would mix in
    // an extra pose. The array has no initialiser in the class, so clear() has to run before the
    // first add().
    mRotation.fill(Quat(0, 0, 0, 0));
    mHips = Vec3(0);
    mWeight = 0;
}

void PoseBlender::add(const Pose& pose, float weight) {
    if (weight <= 0) return;
    for (int i = 0; i < kBoneCount; ++i) {
        const Quat& q = pose.rotation[static_cast<std::size_t>(i)];
        Quat& acc = mRotation[static_cast<std::size_t>(i)];
        // Keep every rotation in the same hemisphere so opposite signs do not cancel.
        const float sign = glm::dot(acc, q) < 0 ? -1.0f : 1.0f;
        acc += q * (weight * sign);
    }
    mHips += pose.hipsOffset * weight;
    mWeight += weight;
}

// With one pose of weight 0.25 and a hips offset of 0.4, the sum is 0.1. Filling with rest makes
// the total 1 and the result 0.1; without it the total is 0.25 and the full 0.4 comes back.
// Weights adding up to more than 1 are scaled down in both cases.
void PoseBlender::resolve(Pose& out, bool fillRest) const {
    const float rest = fillRest && mWeight < 1 ? 1 - mWeight : 0;
    const float total = mWeight + rest;
    for (int i = 0; i < kBoneCount; ++i) {
        Quat acc = mRotation[static_cast<std::size_t>(i)];
        if (rest > 0) {
            const Quat id = identityRotation();
            acc += id * (glm::dot(acc, id) < 0 ? -rest : rest);
        }
        const float len = glm::length(acc);
        // Normalising turns the weighted sum back into a unit rotation. A sum near zero, as when
        // nothing was added and fillRest is off, has no direction to normalise and becomes the
        // rest rotation.
        out.rotation[static_cast<std::size_t>(i)] = len > 1e-6f ? acc / len : identityRotation();
    }
    out.hipsOffset = total > 0 ? mHips / total : Vec3(0);
}

void overridePose(Pose& base, const Pose& over, float weight, BoneMask mask) {
    if (weight <= 0) return;
    const float w = weight > 1 ? 1.0f : weight;
    for (int i = 0; i < kBoneCount; ++i) {
        if (!(mask & (1u << i))) continue;
        auto& q = base.rotation[static_cast<std::size_t>(i)];
        q = glm::slerp(q, over.rotation[static_cast<std::size_t>(i)], w);
    }
    // The hips offset is no bone rotation, so it follows the Hips bit: an upper body layer leaves
    // the character's height and sway to the base pose.
    if (mask & boneBit(Bone::Hips)) base.hipsOffset += (over.hipsOffset - base.hipsOffset) * w;
}

}  // namespace engine::anim
