#pragma once
// The RigRenderer component draws the HumanoidRig on its object. With a skin it draws that,
// bent to the rig's pose: the top in the body's material, the legs in theirs, bare parts in
// the head's. Without one (or with no file to read it from) it draws a stretched capsule
// along every bone (a sphere for the head), thick or thin by bone. Either way it reads the
// rig's world-space pose as the animation phase left it.

#include <array>

#include "engine/anim/bone.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_body.h"

namespace engine::anim {
class HumanoidRig;
}

namespace engine::render {

class RigRenderer : public Component {
  public:
    RigRenderer();
    explicit RigRenderer(MaterialPtr body, MaterialPtr head = nullptr);

    MaterialPtr body;
    MaterialPtr head;     // null: the body's
    MaterialPtr legs;     // null: the body's
    SkinnedBodyPtr skin;  // null: capsules
    // Thickness of each bone at rig scale 1, in world units; a skin widens by the ratio to
    // the default (a width of 0 leaves that bone's capsule out, and its skin as modelled).
    std::array<float, anim::kBoneCount> widths;

    static const std::array<float, anim::kBoneCount>& defaultWidths();
    // How much wider than modelled the skin is drawn, per bone.
    std::array<float, anim::kBoneCount> girth() const;
    const Material* coverMaterial(SkinCover cover) const;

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
