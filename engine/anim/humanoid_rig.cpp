/*
 * Turns an Animator's blended clips into world-space bones for a humanoid, then bends limbs and
 * head towards IK goals. evaluatePose blends local rotations into mPose, forward() chains them
 * into character space (mCharPos, mCharRot, unscaled), and placeWorld() applies the transform and
 * mScale to fill mWorld. solveIk changes the character-space arrays in place and places only the
 * bones it moved, so it must follow evaluatePose in the same frame. The rig joins the
 * AnimationSystem while it is enabled.
 */
#include "engine/anim/humanoid_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/procedural_clips.h"
#include "engine/anim/two_bone_ik.h"
#include "engine/core/world.h"

namespace engine::anim {

namespace {

std::size_t at(Bone b) {
    return static_cast<std::size_t>(boneIndex(b));
}
// Relies on the bones of a limb being consecutive in Bone: upper, middle, end.
Bone after(Bone b, int n) {
    return static_cast<Bone>(boneIndex(b) + n);
}

// Largest turn of the head away from its animated facing, in the unit angleBetween returns.
constexpr float kLookAtLimit = 75.0f;

}  // namespace

// Layer 0 writes mPose directly, without regard to its weight or mask; each later layer is laid
// over the result, so layer order matters.
void HumanoidRig::blendLayers(const Animator& animator) {
    const StateMachine& sm = animator.stateMachine();
    const AnimatorController& c = *animator.controller();
    for (int layer = 0; layer < sm.layerCount(); ++layer) {
        const int n = sm.samples(layer, mSamples);
        mBlender.clear();
        for (int i = 0; i < n; ++i) {
            const ClipSample& s = mSamples[static_cast<std::size_t>(i)];
            // Skipping also leaves its weight out of the total, which lowers the layer's influence
            // below.
            if (s.pose < 0) continue;
            sampleProceduralPose(s.pose, s.phase, mScratch);
            mBlender.add(mScratch, s.weight);
        }
        if (layer == 0) {
            mBlender.resolve(mPose);
            continue;
        }
        // A layer state without a clip leaves the layers below alone.
        const float posed = std::min(mBlender.totalWeight(), 1.0f);
        if (posed <= 0) continue;
        mBlender.resolve(mLayerPose, false);
        // A layer of weight 0.5 that is fading from an empty state to a posed one, with the posed
        // sample at 0.75, overrides with 0.5 * 0.75 = 0.375.
        overridePose(mPose, mLayerPose, sm.layerWeight(layer) * posed,
                     c.layers[static_cast<std::size_t>(layer)].mask);
    }
}

// One pass is enough only because each bone's parent comes before it in Bone order. The hips are
// the root and take the pose's offset.
void HumanoidRig::forward() {
    for (int i = 0; i < kBoneCount; ++i) {
        const Bone b = static_cast<Bone>(i);
        const BoneRest& r = boneRest(b);
        const auto k = static_cast<std::size_t>(i);
        if (b == Bone::Hips) {
            mCharPos[k] = r.offset + mPose.hipsOffset;
            mCharRot[k] = mPose.rotation[k];
            continue;
        }
        const std::size_t p = at(r.parent);
        mCharPos[k] = mCharPos[p] + mCharRot[p] * r.offset;
        mCharRot[k] = mCharRot[p] * mPose.rotation[k];
    }
}

void HumanoidRig::placeWorld(BoneMask bones) {
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rotation = t.rotation();
    for (int i = 0; i < kBoneCount; ++i) {
        if (!(bones & (1u << i))) continue;
        const auto k = static_cast<std::size_t>(i);
        const BoneRest& r = boneRest(static_cast<Bone>(i));
        BonePose& w = mWorld[k];
        // Scale is applied here and nowhere earlier, so the character-space arrays do not depend
        // on it.
        w.position = origin + rotation * (mCharPos[k] * mScale);
        w.rotation = rotation * mCharRot[k];
        w.length = r.length * mScale;
        w.width = r.width * mScale;
        // w.length is already scaled, so the direction must not be scaled again.
        w.end = w.position + w.rotation * (r.direction * w.length);
    }
}

void HumanoidRig::evaluatePose() {
    Animator* a = getComponent<Animator>();
    const bool driven = a && a->isActiveAndEnabled() && a->controller();
    if (driven) {
        blendLayers(*a);
    } else if (!mPosed) {
        // Only for a rig that has never been posed. One whose Animator is switched off later keeps
        // its last pose, but still follows its transform.
        mPose.setRest();
    }
    mPosed = true;
    forward();
    placeWorld();
    if (driven) a->setBodyPose(bone(Bone::Hips).position, bone(Bone::Hips).rotation);
}

// Recomputes positions from rotations that are already final. The middle joint goes first, because
// the end hangs from it.
void HumanoidRig::refreshChain(Bone upper) {
    for (int n = 1; n <= 2; ++n) {
        const Bone b = after(upper, n);
        const std::size_t p = at(after(upper, n - 1));
        mCharPos[at(b)] = mCharPos[p] + mCharRot[p] * boneRest(b).offset;
    }
}

void HumanoidRig::solveLimb(Bone upper, const Vec3& targetChar, const Quat& goalRotChar,
                            float positionWeight, float rotationWeight, const Vec3& pole) {
    const std::size_t u = at(upper);
    const std::size_t m = at(after(upper, 1));
    const std::size_t e = at(after(upper, 2));
    if (positionWeight > 0) {
        // The weight moves the target, not the result: 0.5 aims halfway between the animated end
        // and the goal.
        const Vec3 target = mCharPos[e] + (targetChar - mCharPos[e]) * positionWeight;
        const TwoBoneTurns turns =
            solveTwoBone(mCharPos[u], mCharPos[m], mCharPos[e], target, pole);
        // The turns are in character space, so they multiply from the left, the upper one acting
        // first. The end bone takes both and keeps its angle to the middle bone.
        const Quat both = turns.lower * turns.upper;
        mCharRot[u] = turns.upper * mCharRot[u];
        mCharRot[m] = both * mCharRot[m];
        mCharRot[e] = both * mCharRot[e];
        refreshChain(upper);
    }
    // Comes after the position step, which has itself turned the end bone.
    if (rotationWeight > 0) mCharRot[e] = glm::slerp(mCharRot[e], goalRotChar, rotationWeight);
}

void HumanoidRig::solveIk() {
    Animator* a = getComponent<Animator>();
    if (!mIkEnabled || !a || !a->isActiveAndEnabled()) return;
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat toChar = glm::inverse(t.rotation());
    // The inverse of placeWorld, so mScale must not be zero. With scale 2, origin (5, 0, 0) and no
    // rotation, world (5, 2, 0) becomes (0, 1, 0).
    auto charPoint = [&](const Vec3& p) { return toChar * (p - origin) / mScale; };
    BoneMask moved = 0;

    struct Limb {
        IkGoal goal;
        Bone upper;
        Vec3 pole;  // in the frame of the bone the limb hangs from
        Bone poleFrame;
    };
    // Legs are guided along +Z of the hips, arms along -Z of the chest and a little to the side.
    // Turning the pole by that bone keeps the bend direction fixed to the body.
    static constexpr Limb kLimbs[] = {
        {IkGoal::LeftFoot, Bone::LeftUpperLeg, {0, 0, 1}, Bone::Hips},
        {IkGoal::RightFoot, Bone::RightUpperLeg, {0, 0, 1}, Bone::Hips},
        {IkGoal::LeftHand, Bone::LeftUpperArm, {-0.3f, 0, -1}, Bone::Chest},
        {IkGoal::RightHand, Bone::RightUpperArm, {0.3f, 0, -1}, Bone::Chest},
    };
    for (const Limb& limb : kLimbs) {
        const IkTarget& goal = a->ikTarget(limb.goal);
        if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
        solveLimb(limb.upper, charPoint(goal.position), toChar * goal.rotation, goal.positionWeight,
                  goal.rotationWeight, mCharRot[at(limb.poleFrame)] * limb.pole);
        moved |=
            boneBit(limb.upper) | boneBit(after(limb.upper, 1)) | boneBit(after(limb.upper, 2));
    }

    if (a->lookAtWeight() > 0) {
        const std::size_t h = at(Bone::Head);
        const Vec3 toTarget = charPoint(a->lookAtPosition()) - mCharPos[h];
        const Vec3 facing = mCharRot[h] * axis::forward;
        // A target at the head's own position has no direction, and normalizing it would divide by
        // zero.
        if (glm::length(toTarget) > 1e-4f) {
            Quat turn = glm::rotation(facing, glm::normalize(toTarget));
            const float angle = angleBetween(identityRotation(), turn);
            // For a turn of 150 the factor is 75 / 150 = 0.5, which leaves 75 in the same
            // direction. The look-at weight then scales this limited turn: 0.5 gives 37.5.
            if (angle > kLookAtLimit)
                turn = glm::slerp(identityRotation(), turn, kLookAtLimit / angle);
            mCharRot[h] = glm::slerp(identityRotation(), turn, a->lookAtWeight()) * mCharRot[h];
            moved |= boneBit(Bone::Head);
        }
    }
    // IK never moves the hips, so the body pose published with the pose still holds.
    if (moved) placeWorld(moved);
}

void HumanoidRig::onEnable() {
    world().ensureSystem<AnimationSystem>().add(*this);
}

void HumanoidRig::onDisable() {
    // Unlike onEnable, this accepts that there may be no system.
    if (auto* s = world().system<AnimationSystem>()) s->remove(*this);
}

}  // namespace engine::anim
