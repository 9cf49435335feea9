#pragma once
// How a surface looks: a colour (alpha below 1 draws it blended), an optional texture tiled
// by `textureScale`, and emission, light the surface gives off whatever falls on it. Unlit
// surfaces show their colour as it is (sky domes, markers). Renderers share a material by
// pointer; renderers of the same mesh and the same material are drawn in one call.

#include <memory>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine::render {

struct Material {
    Vec4 colour{1, 1, 1, 1};
    TexturePtr texture;
    Vec2 textureScale{1, 1};
    Vec3 emission{0, 0, 0};
    bool unlit = false;
    // Fog off for things that should read at any distance (the sky, screen markers).
    bool fog = true;

    bool transparent() const { return colour.w < 0.999f; }

    static std::shared_ptr<Material> coloured(Vec4 colour) {
        auto m = std::make_shared<Material>();
        m->colour = colour;
        return m;
    }
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine::render
