/*
 * Computes where a model's nodes, joints and vertices stand from the current node transforms,
 * storing nothing between calls. Model-space results go through nodeMatrix: jointMatrices combines
 * it with the inverse bind matrices for skinVertices to blend, and bounds uses it to carry each
 * node's box out of node space.
 */
#include "engine/assets/model.h"

namespace engine::assets {

int Model::findNode(std::string_view nodeName) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == nodeName) return static_cast<int>(i);
    return -1;
}

// Walks from the node up to its root, putting each parent's matrix on the left, so a point is
// scaled, turned and moved by the node itself first. An index out of range gives the identity.
Mat4 Model::nodeMatrix(int node) const {
    Mat4 m(1.0f);
    for (int i = node; i >= 0 && i < static_cast<int>(nodes.size());
         i = nodes[static_cast<std::size_t>(i)].parent) {
        const ModelNode& n = nodes[static_cast<std::size_t>(i)];
        m = glm::translate(Mat4(1.0f), n.position) * glm::mat4_cast(n.rotation) *
            glm::scale(Mat4(1.0f), n.scale) * m;
    }
    return m;
}

std::vector<Mat4> Model::jointMatrices(int skin) const {
    std::vector<Mat4> out;
    if (skin < 0 || skin >= static_cast<int>(skins.size())) return out;
    const ModelSkin& s = skins[static_cast<std::size_t>(skin)];
    out.reserve(s.joints.size());
    // While the nodes stand in their bind pose each product is the identity, so vertices stay put.
    for (std::size_t j = 0; j < s.joints.size(); ++j)
        out.push_back(nodeMatrix(s.joints[j]) * s.inverseBind[j]);
    return out;
}

std::vector<render::Vertex> skinVertices(const render::Mesh& mesh, const SkinWeights& w,
                                         const std::vector<Mat4>& jointMatrices) {
    std::vector<render::Vertex> out = mesh.vertices();
    // Weights that do not match the mesh vertex for vertex leave it unbent.
    if (w.joints.size() != out.size() || w.weights.size() != out.size()) return out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        Mat4 m(0.0f);
        for (int k = 0; k < 4; ++k) {
            const std::size_t j = w.joints[i][k];
            if (w.weights[i][k] <= 0 || j >= jointMatrices.size()) continue;
            // Weight 0.75 on a joint shifting x by 4 and 0.25 on an unmoved one blend to a shift
            // of 3.
            m += jointMatrices[j] * w.weights[i][k];
        }
        const Vec3 p = Vec3(m * Vec4(out[i].position, 1));
        const Vec3 n = glm::mat3(m) * out[i].normal;
        out[i].position = p;
        const float len = glm::length(n);
        if (len > 1e-8f) out[i].normal = n / len;
    }
    return out;
}

render::Bounds Model::nodeBounds(int node) const {
    render::Bounds out;
    bool any = false;
    if (node < 0 || node >= static_cast<int>(nodes.size())) return out;
    for (const ModelPart& p : nodes[static_cast<std::size_t>(node)].parts) {
        if (!p.mesh || p.mesh->vertices().empty()) continue;
        const render::Bounds& b = p.mesh->bounds();
        // The first box replaces the default one, which would otherwise stretch the result.
        if (!any) out = b;
        out.encapsulate(b.min);
        out.encapsulate(b.max);
        any = true;
    }
    return out;
}

render::Bounds Model::bounds() const {
    render::Bounds out;
    bool any = false;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].parts.empty()) continue;
        const render::Bounds b =
            nodeBounds(static_cast<int>(i)).transformed(nodeMatrix(static_cast<int>(i)));
        if (!any) out = b;
        out.encapsulate(b.min);
        out.encapsulate(b.max);
        any = true;
    }
    return out;
}

}  // namespace engine::assets
