#pragma once
// What the window tests look for in a captured picture.

#include "engine/core/math.h"

namespace engine::render {

// A red surface fills the pixel, whatever light and fog do to its shade.
inline bool redDominant(glm::u8vec4 p) {
    return p.x > 120 && p.x > 3 * p.y && p.x > 3 * p.z;
}

}  // namespace engine::render
