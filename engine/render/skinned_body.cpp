/*
 * Bends a skin in two steps: skinMatrices makes one matrix per bone from the pose, then bendPart
 * blends those matrices for each vertex of a part. The matrices do not depend on the part, so one
 * set serves a whole body. Both write into the caller's storage and leave the skin unchanged.
 */
#include "engine/render/skinned_body.h"

#include "engine/anim/humanoid_rig.h"

namespace engine::render {

void skinMatrices(const SkinnedBody& body, const std::array<anim::BonePose, anim::kBoneCount>& pose,
                  float scale, const std::array<float, anim::kBoneCount>& girth,
                  std::array<Mat4, anim::kBoneCount>& out) {
    for (int i = 0; i < anim::kBoneCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const auto bone = static_cast<anim::Bone>(i);
        const anim::BonePose& p = pose[k];
        // Girth widens across the bone's rest direction and keeps its length; a head grows
        // every way, as a head does.
        Mat4 widen(1.0f);
        const float g = girth[k] > 0 ? girth[k] : 1.0f;
        if (bone == anim::Bone::Head) {
            widen = glm::scale(Mat4(1.0f), Vec3(g));
        } else if (g != 1.0f) {
            // The outer product picks out what lies along a unit d, so `across` is the rest. With
            // d = (0, 1, 0) and g = 1.2 the bone scales by (1.2, 1, 1.2).
            const Vec3 d = anim::boneRest(bone).direction;
            const glm::mat3 across = glm::mat3(1.0f) - glm::outerProduct(d, d);
            widen = Mat4(glm::mat3(1.0f) + (g - 1.0f) * across);
        }
        // Applied right to left: into the bone's own frame, widen, scale, turn, place. Widening
        // has to follow the inverse bind to act about the joint.
        out[k] = glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(p.rotation) *
                 glm::scale(Mat4(1.0f), Vec3(scale)) * widen * body.inverseBind[k];
    }
}

void bendPart(const SkinnedPart& part, const std::array<Mat4, anim::kBoneCount>& matrices,
              std::vector<Vertex>& out) {
    const std::vector<Vertex>& bind = part.mesh->vertices();
    out.resize(bind.size());
    // Lists that do not match the vertices are ignored, and the whole part then follows bone 0
    // rigidly.
    const bool weighted = part.bones.size() == bind.size() && part.weights.size() == bind.size();
    for (std::size_t i = 0; i < bind.size(); ++i) {
        Vertex v = bind[i];
        Mat4 m = matrices[0];
        if (weighted) {
            m = Mat4(0.0f);
            for (int c = 0; c < 4; ++c) {
                const float w = part.weights[i][c];
                if (w > 0) m += matrices[part.bones[i][c] % anim::kBoneCount] * w;
            }
        }
        v.position = Vec3(m * Vec4(v.position, 1.0f));
        const Vec3 n = glm::mat3(m) * v.normal;
        const float len = glm::length(n);
        if (len > 1e-8f) v.normal = n / len;
        out[i] = v;
    }
}

}  // namespace engine::render
