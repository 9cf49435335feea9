#pragma once
// Meshes on the CPU side: vertices (position, normal, texture coordinate, colour) and triangle
// indices, with their local bounds. The renderer uploads a mesh once, the first time it is
// drawn, and keeps it for as long as the mesh lives; a mesh never changes after it is made,
// so sharing one between many renderers is what lets them be drawn in one call.
//
// Procedural shapes are centred on the origin. Static meshes come from plain arrays; bad
// arrays (an index out of range, a count not a multiple of three) are refused with a message.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::render {

struct Vertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
    // Multiplies the material's colour: asset files paint parts without a material each.
    glm::u8vec4 colour{255, 255, 255, 255};
};

// An axis-aligned box.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool contains(const Vec3& p) const;
    // The box around this one after `m` moved it.
    Bounds transformed(const Mat4& m) const;
    void encapsulate(const Vec3& p);
};

class Mesh;
using MeshPtr = std::shared_ptr<const Mesh>;

class Mesh : public std::enable_shared_from_this<Mesh> {
  public:
    Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

    // ---- procedural shapes ----
    // The same shape asked for twice is the same mesh (while someone holds it), so renderers
    // of one shape batch together without sharing the pointer by hand.
    // A box of `size`, with faces of their own so edges stay sharp.
    static MeshPtr box(const Vec3& size = {1, 1, 1});
    static MeshPtr sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Upright along Y; `height` is end to end, caps included.
    static MeshPtr capsule(float radius = 0.5f, float height = 2, int segments = 24,
                           int capRings = 8);
    static MeshPtr cylinder(float radius = 0.5f, float height = 2, int segments = 24);
    // Flat in XZ, facing +Y; texture coordinates repeat once per `tile` world units.
    static MeshPtr plane(float width = 10, float depth = 10, float tile = 0);

    // ---- static meshes ----
    // Normals are computed (smooth, area weighted) when `normals` is empty; texture
    // coordinates are zero when `uvs` is empty. Null, with the reason in `error`, when the
    // arrays do not make triangles.
    static MeshPtr fromArrays(std::string name, std::span<const Vec3> positions,
                              std::span<const std::uint32_t> indices,
                              std::span<const Vec3> normals = {}, std::span<const Vec2> uvs = {},
                              std::string* error = nullptr);

    const std::string& name() const { return mName; }
    const std::vector<Vertex>& vertices() const { return mVertices; }
    const std::vector<std::uint32_t>& indices() const { return mIndices; }
    std::size_t triangleCount() const { return mIndices.size() / 3; }
    const Bounds& bounds() const { return mBounds; }
    // Unique per mesh for the life of the process; the renderer keys its buffers on it.
    std::uint64_t id() const { return mId; }

  private:
    std::string mName;
    std::vector<Vertex> mVertices;
    std::vector<std::uint32_t> mIndices;
    Bounds mBounds;
    std::uint64_t mId;
};

}  // namespace engine::render
