#pragma once
// BoneFollower: keeps an object on one bone of a HumanoidRig, as the rig posed it this
// frame, so plain meshes (the cape, the muffler) move with the procedural body. It follows
// in the after-movement phase, once the animation phase has placed the bones.

#include "engine/anim/bone.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine::anim {
class HumanoidRig;
}

namespace scenes::hero {

class BoneFollower : public engine::Component {
  public:
    engine::Ref<engine::anim::HumanoidRig> rig;
    engine::anim::Bone bone = engine::anim::Bone::Chest;
    // Placement in the bone's frame: along the bone from its joint (0..1 of its length),
    // then this offset turned by the bone.
    float along = 0.5f;
    engine::Vec3 offset{0, 0, 0};

    void onAfterMovement() override;
};

}  // namespace scenes::hero
