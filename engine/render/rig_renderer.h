#pragma once
// The RigRenderer component draws the HumanoidRig on its object: a stretched capsule along
// every bone (a sphere for the head), thick or thin by bone, in one material (and another
// for the head, if set). It reads the rig's world-space pose as the animation phase left it,
// so it needs no mesh of its own and no skinning.

#include <array>

#include "engine/anim/bone.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::anim {
class HumanoidRig;
}

namespace engine::render {

class RigRenderer : public Component {
  public:
    RigRenderer();
    explicit RigRenderer(MaterialPtr body, MaterialPtr head = nullptr);

    MaterialPtr body;
    MaterialPtr head;  // null: the body's
    // Thickness of each bone at rig scale 1, in world units.
    std::array<float, anim::kBoneCount> widths;

    // One model matrix per bone, in bone order, for the rig's pose now; false without a rig.
    bool boneModels(std::array<Mat4, anim::kBoneCount>& out) const;
    Bounds worldBounds() const;

    // The shapes bones are drawn with: unit capsule and sphere, shared by every rig.
    static const MeshPtr& limbMesh();
    static const MeshPtr& headMesh();

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine::render
