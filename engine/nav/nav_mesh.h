#pragma once
// The navigation mesh: walkable polygons built from world-space triangles, and the queries a
// game asks of them (nearest walkable point, straight paths, walkability rays). A NavMesh is
// immutable once made; its built tiles (NavMesh::Data) can be kept and turned into fresh
// meshes without building again. Queries reuse one internal search state, so a mesh belongs
// to one thread at a time (the world's).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::nav {

// How the walkable area is cut into regions before polygons are made. Watershed gives the
// cleanest polygons; Monotone is the fastest but makes long thin ones; Layers sits between.
enum class Partition : std::uint8_t { Watershed, Monotone, Layers };

// The walking agent the mesh is built for, and the voxel grid it is built on. Lengths are in
// metres, the slope in degrees.
struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.25f;
    float cellHeight = 0.2f;
    // Cells along each side of a tile. Larger tiles mean fewer seams but coarser rebuilds.
    int tileSize = 128;
    // Islands smaller than this side (in cells, squared for the area) are dropped.
    int minRegionSize = 8;
    int mergeRegionSize = 20;
    float maxEdgeLength = 12.0f;
    float maxSimplificationError = 1.3f;
    int maxVertsPerPoly = 6;
    // Detail mesh sampling, in cells (distance) and cell heights (error).
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
    Partition partition = Partition::Watershed;
    // Worker threads for the tile build; 0 picks from the machine (at most 8).
    int threads = 0;
    // Half size of the box searched around the ends of a path for the mesh.
    Vec3 queryExtents{2.0f, 4.0f, 2.0f};

    // Empty when the settings can be built with; otherwise what is wrong.
    std::string validate() const;
};

// Kinds of walkable ground. Each polygon of a mesh has one; queries and agents can keep to
// some of them (an area mask), so walkers keep off the road while cars' drivers and the hero
// go everywhere. Where two kinds meet at one height (a zebra strip painted on the road) the
// later kind in this list wins.
enum class NavArea : std::uint8_t { Ground = 0, Road = 1, Pavement = 2, Crossing = 3 };
inline constexpr int kNavAreaCount = 4;
using NavAreaMask = std::uint16_t;
inline constexpr NavAreaMask kAllNavAreas = 0xFFFF;
constexpr NavAreaMask navAreaBit(NavArea area) {
    return static_cast<NavAreaMask>(1u << static_cast<unsigned>(area));
}

// World-space triangle soup. Winding follows the right-hand rule: the face normal is
// cross(b - a, c - a), so a walkable floor's triangles turn counter-clockwise seen from above.
struct NavMeshGeometry {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    // The area of each triangle; triangles past its end are Ground.
    std::vector<NavArea> areas;

    bool empty() const { return indices.empty(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    void clear();
    // Gives every triangle from `firstTriangle` on the area `area`.
    void markArea(std::size_t firstTriangle, NavArea area);
    NavArea areaOf(std::size_t triangle) const {
        return triangle < areas.size() ? areas[triangle] : NavArea::Ground;
    }
    // Adds triangles given in a local space; a mirroring transform keeps faces outward.
    void addTriangles(std::span<const Vec3> localVertices, std::span<const std::uint32_t> indices,
                      const Mat4& localToWorld = Mat4(1.0f));
    // A box (12 triangles, faces outward) of `halfExtents` around `localCenter`.
    void addBox(const Mat4& localToWorld, const Vec3& localCenter, const Vec3& halfExtents);
    void addBox(const Vec3& center, const Vec3& halfExtents,
                const Quat& rotation = Quat(1, 0, 0, 0));
    // A coarse capsule between the centres of its end caps (a sphere when they coincide).
    void addCapsule(const Mat4& localToWorld, const Vec3& localA, const Vec3& localB, float radius);
    // Empty when every index is in range, the count is whole triangles and every vertex is
    // finite; otherwise what is wrong.
    std::string validate() const;
    // A hash of the content, so an unchanged scene can reuse its mesh.
    std::uint64_t contentHash() const;
};

enum class PathStatus : std::uint8_t {
    Complete,  // reaches the goal
    Partial,   // ends at the reachable point nearest the goal
    Invalid,   // no path: an end is off the mesh, or the mesh is empty
};

struct NavRaycastHit {
    bool hit = false;     // a wall lies between the ends
    Vec3 position{0.0f};  // where the ray stopped (the end when nothing was hit)
    Vec3 normal{0.0f};    // the wall's normal, flat on the XZ plane
    float distance = 0;   // from the start along the ray
};

class NavMesh {
  public:
    // Built tiles, immutable and shareable.
    struct Data;
    // A mesh over built tiles (each mesh takes its own copy); null with `error` set when the
    // tiles cannot be loaded.
    static std::unique_ptr<NavMesh> fromData(std::shared_ptr<const Data> data,
                                             std::string* error = nullptr);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavMeshSettings& settings() const;
    std::shared_ptr<const Data> data() const;
    int tileCount() const;
    int polygonCount() const;
    bool empty() const { return polygonCount() == 0; }
    // A hash of the built tiles: two builds that made the same mesh give the same value.
    std::uint64_t tileHash() const;

    // The nearest point of the mesh within `maxDistance` of `point`, if any. Every query
    // keeps to the polygons of the areas in `areas`.
    std::optional<Vec3> samplePosition(const Vec3& point, float maxDistance,
                                       NavAreaMask areas = kAllNavAreas) const;
    // The corners of the shortest path from `from` to `to`, both ends included. Each end is
    // first moved to the mesh within the query extents; no path gives an empty list.
    std::vector<Vec3> findPath(const Vec3& from, const Vec3& to, PathStatus* status = nullptr,
                               NavAreaMask areas = kAllNavAreas) const;
    // Walks a straight line along the mesh surface from `from` (which is first placed on the
    // mesh) towards `to` and reports the first wall crossed.
    NavRaycastHit raycast(const Vec3& from, const Vec3& to, NavAreaMask areas = kAllNavAreas) const;
    // The area of the polygon nearest `point` (within the query extents), if any.
    std::optional<NavArea> areaAt(const Vec3& point) const;

    // For engine/nav itself.
    struct Impl;
    Impl& impl() const { return *mImpl; }

  private:
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

}  // namespace engine::nav
