/*
 * Turns a clip matrix into six inward-facing planes and tests points, spheres and boxes against
 * them; each test ends at the first plane that has the whole shape behind it.
 */
#include "engine/render/frustum.h"

#include <cmath>

namespace engine::render {

Frustum Frustum::fromMatrix(const Mat4& m) {
    // Rows of the matrix combine into the clip planes: -w <= x, y, z <= w.
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Frustum f;
    // The left plane, for example, is r3 + r0: its dot product with a point is w + x, which is
    // negative exactly when x < -w.
    f.mPlanes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : f.mPlanes) {
        // Unit normals make the plane sums real distances, which a sphere's radius can be compared
        // with. A normal of length 0 is left undivided.
        const float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::contains(const Vec3& point) const {
    for (const Vec4& p : mPlanes)
        if (glm::dot(Vec3(p), point) + p.w < 0) return false;
    return true;
}

bool Frustum::intersectsSphere(const Vec3& centre, float radius) const {
    for (const Vec4& p : mPlanes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

bool Frustum::intersects(const Bounds& box) const {
    const Vec3 c = box.center(), e = box.extents();
    for (const Vec4& p : mPlanes) {
        // The box's reach towards the plane's normal.
        const float r = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    }
    return true;
}

}  // namespace engine::render
