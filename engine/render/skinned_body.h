#pragma once
// A character's skin: smooth meshes in the humanoid's bind pose, each vertex bent by up to
// four of the rig's bones. The RigRenderer draws it in place of its capsules when it has
// one, bending the vertices on the CPU to the rig's pose each frame into memory it keeps.
//
// Each part says what covers it, so one skin dresses anyone: the top (chest and arms) and the
// legs in their clothes' materials, bare parts (head, hands) in skin or mask.

#include <array>
#include <memory>
#include <vector>

#include "engine/anim/bone.h"
#include "engine/render/mesh.h"

namespace engine::anim {
struct BonePose;
}

namespace engine::render {

enum class SkinCover : std::uint8_t { Top, Legs, Bare };

struct SkinnedPart {
    MeshPtr mesh;  // bind-pose vertices, in the character's own frame
    SkinCover cover = SkinCover::Top;
    std::vector<glm::u8vec4> bones;  // anim::Bone per influence
    std::vector<Vec4> weights;       // summing to 1
};

struct SkinnedBody {
    std::vector<SkinnedPart> parts;
    // Per bone: from the character's frame into the bone's own, in the bind pose.
    std::array<Mat4, anim::kBoneCount> inverseBind;

    SkinnedBody() { inverseBind.fill(Mat4(1.0f)); }
};
using SkinnedBodyPtr = std::shared_ptr<const SkinnedBody>;

// Per bone, the bind pose to world matrix of a pose: each bone's placement (its world joint
// and turn, the rig's scale) after the bind's inverse. `girth` widens each bone across its
// length (1: as modelled), so one skin makes slim and stout people.
void skinMatrices(const SkinnedBody& body, const std::array<anim::BonePose, anim::kBoneCount>& pose,
                  float scale, const std::array<float, anim::kBoneCount>& girth,
                  std::array<Mat4, anim::kBoneCount>& out);

// The part's vertices bent by `matrices` into `out`, in world space; `out` keeps its memory
// from call to call, so a frame's bending allocates nothing once it has grown.
void bendPart(const SkinnedPart& part, const std::array<Mat4, anim::kBoneCount>& matrices,
              std::vector<Vertex>& out);

}  // namespace engine::render
