#include "engine/assets/model.h"

namespace engine::assets {

int Model::findNode(std::string_view nodeName) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == nodeName) return static_cast<int>(i);
    return -1;
}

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

render::Bounds Model::nodeBounds(int node) const {
    render::Bounds out;
    bool any = false;
    if (node < 0 || node >= static_cast<int>(nodes.size())) return out;
    for (const ModelPart& p : nodes[static_cast<std::size_t>(node)].parts) {
        if (!p.mesh || p.mesh->vertices().empty()) continue;
        const render::Bounds& b = p.mesh->bounds();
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
