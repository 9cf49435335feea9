#pragma once
// The six planes of what a camera sees, taken from its view-projection matrix (GL clip
// space, depth -w..w), and the tests the renderer culls with. A box is kept when any part of
// it may be inside; a few boxes near the corners are kept that a perfect test would drop,
// never the other way round.

#include <array>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine::render {

class Frustum {
  public:
    Frustum() = default;
    static Frustum fromMatrix(const Mat4& viewProjection);

    bool contains(const Vec3& point) const;
    bool intersects(const Bounds& box) const;
    bool intersectsSphere(const Vec3& centre, float radius) const;

    // Planes as (normal, distance) with the normal pointing inwards: left, right, bottom,
    // top, near, far.
    const std::array<Vec4, 6>& planes() const { return mPlanes; }

  private:
    std::array<Vec4, 6> mPlanes{};
};

}  // namespace engine::render
