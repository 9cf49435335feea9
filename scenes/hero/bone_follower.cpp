/*
 * Writes an object's world position and rotation from the pose of one rig bone.
 */
#include "scenes/hero/bone_follower.h"

#include "engine/anim/humanoid_rig.h"
#include "engine/core/game_object.h"

namespace scenes::hero {

void BoneFollower::onAfterMovement() {
    const engine::anim::HumanoidRig* r = rig.get();
    if (!r) return;
    const engine::anim::BonePose& pose = r->bone(bone);
    // 0.5 lands midway from joint to end; mix doesn't clamp.
    const engine::Vec3 joint = glm::mix(pose.position, pose.end, along);
    transform().setPositionAndRotation(joint + pose.rotation * offset, pose.rotation);
}

}  // namespace scenes::hero
