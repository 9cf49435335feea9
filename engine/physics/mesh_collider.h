#pragma once
// A mesh collider: a triangle mesh given as vertices and triangle indices in the object's
// local space. On a static collider or a kinematic body it is the exact mesh; a dynamic body
// cannot carry a concave mesh, so there (or when `convex` is set) its convex hull is used.
// Bullet names a concave mesh's triangles where it names a body's parts, so a concave mesh
// should be the only collider of a kinematic body (static meshes are never an issue).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/collider.h"

namespace engine::physics {

class MeshCollider : public Collider {
  public:
    // Three indices per triangle, each below the vertex count. A bad mesh is refused and
    // logged, and the previous mesh stays.
    bool setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    std::span<const Vec3> vertices() const { return mVertices; }
    std::span<const std::uint32_t> indices() const { return mIndices; }
    std::size_t triangleCount() const { return mIndices.size() / 3; }
    // Bumped on every accepted mesh, so a rebuilt shape knows its data changed.
    std::uint32_t revision() const { return mRevision; }

    bool convex() const { return mConvex; }
    void setConvex(bool convex);
    ShapeDesc shapeDesc() const override;

  private:
    std::vector<Vec3> mVertices;
    std::vector<std::uint32_t> mIndices;
    std::uint32_t mRevision = 0;
    bool mConvex = false;
};

}  // namespace engine::physics
