/*
 * Checks and stores triangle data for a collision mesh, then signals the change through
 * shapeChanged(). The shape description it hands out points back at the collider instead of
 * copying the arrays, so a shape builder reads the vertices, indices and revision from the
 * collider itself.
 */
#include "engine/physics/mesh_collider.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine::physics {

bool MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        refuse("mesh index count must be a multiple of 3; kept the previous mesh");
        return false;
    }
    for (std::uint32_t i : indices)
        if (i >= vertices.size()) {
            refuse("mesh index beyond the vertex count; kept the previous mesh");
            return false;
        }
    for (const Vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            refuse("mesh vertex is not a finite number; kept the previous mesh");
            return false;
        }
    // The checks are finished before the first assignment, so a refused mesh leaves the arrays and
    // the revision untouched.
    mVertices = std::move(vertices);
    mIndices = std::move(indices);
    ++mRevision;
    shapeChanged();
    return true;
}

void MeshCollider::setConvex(bool convex) {
    if (convex == mConvex) return;
    mConvex = convex;
    shapeChanged();
}

ShapeDesc MeshCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    d.mesh = this;
    return d;
}

}  // namespace engine::physics
