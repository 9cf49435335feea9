/*
 * Turns the pose of the HumanoidRig on the same object into one model matrix per bone, and into a
 * box round the whole figure. Bone widths shape both, and their ratio to the default table gives
 * the girth by which a skin is widened. The component adds itself to the world's RenderScene when
 * enabled and leaves it when disabled. No pose is kept here: each call reads the rig afresh, so
 * the results are only as current as the rig.
 */
#include "engine/render/rig_renderer.h"

#include <algorithm>

#include "engine/anim/humanoid_rig.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine::render {

namespace {

using anim::Bone;

// A bone left out of this table keeps width 0. Since girth() divides by these values, a new bone
// needs an entry here.
std::array<float, anim::kBoneCount> makeDefaultWidths() {
    std::array<float, anim::kBoneCount> w{};
    auto set = [&](Bone b, float v) { w[static_cast<std::size_t>(anim::boneIndex(b))] = v; };
    set(Bone::Hips, 0.30f);
    set(Bone::Spine, 0.28f);
    set(Bone::Chest, 0.36f);
    set(Bone::Neck, 0.11f);
    set(Bone::Head, 0.24f);
    for (Bone b : {Bone::LeftUpperArm, Bone::RightUpperArm})
        set(b, 0.10f);
    for (Bone b : {Bone::LeftLowerArm, Bone::RightLowerArm})
        set(b, 0.085f);
    for (Bone b : {Bone::LeftHand, Bone::RightHand})
        set(b, 0.08f);
    for (Bone b : {Bone::LeftUpperLeg, Bone::RightUpperLeg})
        set(b, 0.15f);
    for (Bone b : {Bone::LeftLowerLeg, Bone::RightLowerLeg})
        set(b, 0.12f);
    for (Bone b : {Bone::LeftFoot, Bone::RightFoot})
        set(b, 0.10f);
    return w;
}

}  // namespace

const std::array<float, anim::kBoneCount>& RigRenderer::defaultWidths() {
    static const std::array<float, anim::kBoneCount> widths = makeDefaultWidths();
    return widths;
}

std::array<float, anim::kBoneCount> RigRenderer::girth() const {
    std::array<float, anim::kBoneCount> g{};
    // Hips at 0.36 against the default 0.30 give 1.2. A width of 0 gives 1, not 0, so leaving out
    // a capsule does not collapse the skin there.
    for (std::size_t k = 0; k < g.size(); ++k)
        g[k] = widths[k] > 0 ? widths[k] / defaultWidths()[k] : 1.0f;
    return g;
}

// The pointer is borrowed from this component's materials, and is null when both the chosen
// material and the body's are null.
const Material* RigRenderer::coverMaterial(SkinCover cover) const {
    const Material* b = body.get();
    switch (cover) {
        case SkinCover::Top:
            return b;
        case SkinCover::Legs:
            return legs ? legs.get() : b;
        case SkinCover::Bare:
            return head ? head.get() : b;
    }
    return b;
}

RigRenderer::RigRenderer() : body(std::make_shared<Material>()), widths(defaultWidths()) {}

RigRenderer::RigRenderer(MaterialPtr bodyMaterial, MaterialPtr headMaterial)
    : body(std::move(bodyMaterial)), head(std::move(headMaterial)), widths(defaultWidths()) {}

const MeshPtr& RigRenderer::limbMesh() {
    static const MeshPtr mesh = Mesh::capsule(0.5f, 2.0f, 12, 4);
    return mesh;
}

const MeshPtr& RigRenderer::headMesh() {
    static const MeshPtr mesh = Mesh::sphere(0.5f, 16, 10);
    return mesh;
}

// Without a rig `out` is left untouched. A bone of width 0 still gets a matrix, flattened to a
// line.
bool RigRenderer::boneModels(std::array<Mat4, anim::kBoneCount>& out) const {
    const auto* rig = getComponent<anim::HumanoidRig>();
    if (!rig) return false;
    const float scale = rig->scale();
    for (int i = 0; i < anim::kBoneCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const anim::BonePose& p = rig->bones()[k];
        const float width = widths[k] * scale;
        Vec3 dir = p.end - p.position;
        const float len = glm::length(dir);
        // A bone with no length has no direction to normalise, so it stands upright instead of
        // dividing by zero.
        dir = len > 1e-5f ? dir / len : Vec3(0, 1, 0);
        // Capsules are round about their long axis, so any turn from +Y onto the bone will do.
        const Quat turn = glm::rotation(Vec3(0, 1, 0), dir);
        Mat4 m = glm::translate(Mat4(1), (p.position + p.end) * 0.5f) * glm::toMat4(turn);
        // The head is at least as tall as it is wide. For a limb of length 0.40 and width 0.10 the
        // factor along the bone is (0.40 + 0.06) * 0.5 = 0.23; the halving matches a mesh 2 long.
        if (static_cast<Bone>(i) == Bone::Head) {
            const float size = std::max(width, len);
            m = glm::scale(m, Vec3(width, size, width));
        } else {
            // A little past each joint, so limbs meet without gaps when they bend.
            m = glm::scale(m, Vec3(width, (len + width * 0.6f) * 0.5f, width));
        }
        out[k] = m;
    }
    return true;
}

Bounds RigRenderer::worldBounds() const {
    const auto* rig = getComponent<anim::HumanoidRig>();
    if (!rig) return {transform().position(), transform().position()};
    // Starting from a joint, not from an empty box at zero, keeps the world's origin out of the
    // bounds.
    Bounds b{rig->bones()[0].position, rig->bones()[0].position};
    for (std::size_t k = 0; k < rig->bones().size(); ++k) {
        // Each bone's own thickness around both its ends.
        const Vec3 half(widths[k] * rig->scale() * 0.5f);
        for (const Vec3& p : {rig->bones()[k].position, rig->bones()[k].end}) {
            b.encapsulate(p - half);
            b.encapsulate(p + half);
        }
    }
    return b;
}

void RigRenderer::onEnable() {
    world().ensureSystem<RenderScene>().add(*this);
}

void RigRenderer::onDisable() {
    if (auto* scene = world().system<RenderScene>()) scene->remove(*this);
}

}  // namespace engine::render
