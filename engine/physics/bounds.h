/*
 * Works on the two corners alone, with faces counted as inside: touching boxes intersect, and a
 * box of zero size contains its own point.
 */
#pragma once
// An axis-aligned box in world space, as colliders report their extent.

#include "engine/core/math.h"

namespace engine::physics {

struct Bounds {
    Vec3 min{0};
    Vec3 max{0};

    Vec3 centre() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    // Half the size, measured from the centre: corners at 0 and 4 give 2.
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool contains(const Vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
               p.z <= max.z;
    }
    bool intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

}  // namespace engine::physics
