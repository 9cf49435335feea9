/*
 * Turns shapes into one world-space triangle list, checks and hashes it, and answers walkability
 * questions through Detour. The box and capsule builders make local vertices and funnel them
 * through addTriangles, which owns the transform, index offset and winding. Ready-made tiles enter
 * by fromData, which copies them into a fresh Detour mesh and binds a search object to it. Point
 * queries then share one pattern: reject non-finite input, snap the point to a polygon under an
 * area filter, and work from that polygon's reference. The const queries still write to the shared
 * search object, so they must not overlap.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <fmt/format.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/nav/detour_types.h"

namespace engine::nav {

namespace {

// Sizes the stack buffers for path polygons, path corners and polygons crossed by a ray. A path
// needing 600 polygons keeps its first 512 and is reported as Partial.
constexpr int kMaxPathPolys = 512;

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// FNV-1a, 64 bit: plenty to tell scenes apart, and no dependency.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    // Order matters, but call borders do not: hashing "ab" then "c" equals hashing "abc". Callers
    // with several variable-length parts must therefore hash the lengths too.
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
};

}  // namespace

// ---- settings ----

std::string NavMeshSettings::validate() const {
    // The finite test is needed for infinity, which would pass a plain `v > 0`.
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    // NaN compares false with everything, so `agentRadius < 0` alone would let it through. Checks
    // run in order and only the first failure is reported.
    if (!std::isfinite(agentRadius) || agentRadius < 0)
        return fmt::format("agent radius {} must be zero or more", agentRadius);
    if (!positive(agentHeight))
        return fmt::format("agent height {} must be above zero", agentHeight);
    if (!std::isfinite(maxClimb) || maxClimb < 0)
        return fmt::format("max climb {} must be zero or more", maxClimb);
    if (!std::isfinite(maxSlope) || maxSlope < 0 || maxSlope >= 90)
        return fmt::format("max slope {} must lie in [0, 90) degrees", maxSlope);
    if (!positive(cellSize)) return fmt::format("cell size {} must be above zero", cellSize);
    if (!positive(cellHeight)) return fmt::format("cell height {} must be above zero", cellHeight);
    if (tileSize < 16 || tileSize > 1024)
        return fmt::format("tile size {} must lie in [16, 1024] cells", tileSize);
    // Detour stores polygon corners in a fixed array of DT_VERTS_PER_POLYGON entries, hence the
    // upper limit; below 3 there is no polygon.
    if (maxVertsPerPoly < 3 || maxVertsPerPoly > DT_VERTS_PER_POLYGON)
        return fmt::format("vertices per polygon {} must lie in [3, {}]", maxVertsPerPoly,
                           DT_VERTS_PER_POLYGON);
    if (minRegionSize < 0 || mergeRegionSize < 0) return "region sizes must be zero or more";
    if (!std::isfinite(maxEdgeLength) || maxEdgeLength < 0)
        return "max edge length must be zero or more";
    if (!positive(maxSimplificationError)) return "max simplification error must be above zero";
    if (!std::isfinite(detailSampleDistance) || detailSampleDistance < 0)
        return "detail sample distance must be zero or more";
    if (!std::isfinite(detailSampleMaxError) || detailSampleMaxError < 0)
        return "detail sample error must be zero or more";
    if (threads < 0) return fmt::format("thread count {} must be zero or more", threads);
    // findPath, raycast and areaAt search a box of this half size, and a zero on one axis would
    // flatten it. samplePosition uses its own distance instead.
    if (!positive(queryExtents.x) || !positive(queryExtents.y) || !positive(queryExtents.z))
        return "query extents must be above zero";
    return {};
}

// ---- geometry ----

void NavMeshGeometry::clear() {
    vertices.clear();
    indices.clear();
    areas.clear();
}

// Meant to follow the adding of triangles: note triangleCount(), add shapes, then mark from the
// noted count. With 10 triangles and no areas yet, markArea(6, Road) makes entries 0 to 5 Ground
// and 6 to 9 Road. Triangles added later lie past the list and read as Ground.
void NavMeshGeometry::markArea(std::size_t firstTriangle, NavArea area) {
    const std::size_t count = triangleCount();
    if (firstTriangle >= count) return;
    // Missing entries already mean Ground, so a mesh of plain ground keeps an empty list.
    if (area == NavArea::Ground && areas.size() <= firstTriangle) return;
    areas.resize(count, NavArea::Ground);
    std::fill(areas.begin() + static_cast<std::ptrdiff_t>(firstTriangle), areas.end(), area);
}

// The spans must not point into this geometry's own vectors, because growing those can move their
// storage. Local indices are not range-checked here; validate() finds bad ones afterwards.
void NavMeshGeometry::addTriangles(std::span<const Vec3> localVertices,
                                   std::span<const std::uint32_t> localIndices,
                                   const Mat4& localToWorld) {
    // Taken before any vertex is added, so local indices can be shifted: with 8 vertices present,
    // local index 2 becomes 10.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.reserve(vertices.size() + localVertices.size());
    for (const Vec3& v : localVertices)
        vertices.push_back(Vec3(localToWorld * Vec4(v, 1.0f)));
    // A mirroring transform turns faces inside out; swap two corners to keep them outward.
    const bool mirrored = glm::determinant(glm::mat3(localToWorld)) < 0;
    indices.reserve(indices.size() + localIndices.size());
    // One or two leftover indices at the end are dropped, so the list keeps whole triangles.
    for (std::size_t i = 0; i + 2 < localIndices.size(); i += 3) {
        indices.push_back(base + localIndices[i]);
        // Under a scale of (-1, 1, 1) the determinant is negative and triangle 0, 1, 2 is stored
        // as 0, 2, 1.
        indices.push_back(base + localIndices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + localIndices[mirrored ? i + 1 : i + 2]);
    }
}

// The half extents should not be negative: one negative component mirrors the corners, and
// addTriangles looks only at the transform when it decides to swap.
void NavMeshGeometry::addBox(const Mat4& localToWorld, const Vec3& c, const Vec3& h) {
    // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2.
    std::array<Vec3, 8> corners;
    // Corner 5 is binary 101, giving +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        corners[i] = c + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    // Each row is two triangles wound so that cross(b - a, c - a) points out. For 2, 6, 7 with
    // half extents of 1 the edges are (0, 0, 2) and (2, 0, 2), whose cross product is (0, 4, 0),
    // straight up.
    static constexpr std::uint32_t kFaces[36] = {
        0, 4, 6, 0, 6, 2,  // -x
        1, 3, 7, 1, 7, 5,  // +x
        0, 1, 5, 0, 5, 4,  // -y
        2, 6, 7, 2, 7, 3,  // +y
        0, 2, 3, 0, 3, 1,  // -z
        4, 5, 7, 4, 7, 6,  // +z
    };
    addTriangles(corners, kFaces, localToWorld);
}

void NavMeshGeometry::addBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation) {
    // The centre goes into the transform and the local centre stays zero, so the box turns about
    // its own middle and not about the world origin.
    addBox(glm::translate(Mat4(1.0f), center) * glm::mat4_cast(rotation), Vec3(0.0f), halfExtents);
}

// Lays out one pole, rings of 8 vertices, then the other pole, and stitches neighbours together. A
// capsule gets 4 rings, 34 vertices and 64 triangles; a sphere gets 3 rings, 26 vertices and 48
// triangles.
void NavMeshGeometry::addCapsule(const Mat4& localToWorld, const Vec3& a, const Vec3& b,
                                 float radius) {
    constexpr int kSegments = 8;  // around the axis
    constexpr int kRings = 2;     // per half sphere, besides the pole
    Vec3 axisDir = b - a;
    const float length = glm::length(axisDir);
    // Coinciding centres give no direction and would divide by zero; a sphere may use any axis, so
    // up is taken.
    axisDir = length > 1e-6f ? axisDir / length : Vec3(0, 1, 0);
    // Crossing with Y fails when the axis is nearly Y, since the product shrinks towards zero and
    // cannot be normalized. X is used in that case.
    const Vec3 side = std::abs(axisDir.y) < 0.9f
                          ? glm::normalize(glm::cross(axisDir, Vec3(0, 1, 0)))
                          : glm::normalize(glm::cross(axisDir, Vec3(1, 0, 0)));
    // Already unit length, as both inputs are unit and perpendicular. The operand order sets which
    // way the rings turn, and so the winding of all faces below; swapping it turns the capsule
    // inside out.
    const Vec3 side2 = glm::cross(side, axisDir);

    // Rings from the pole below `a` to the pole above `b`; a sphere shares one equator.
    std::vector<Vec3> verts;
    verts.push_back(a - axisDir * radius);
    // `phi` is the latitude from the equator. At -pi/4 with radius 1 the ring lies 0.707 below the
    // centre along the axis and is 0.707 wide in radius.
    auto ring = [&](const Vec3& centre, float phi) {
        for (int s = 0; s < kSegments; ++s) {
            const float t = 2.0f * kPi * static_cast<float>(s) / kSegments;
            verts.push_back(centre + axisDir * (std::sin(phi) * radius) +
                            (side * std::cos(t) + side2 * std::sin(t)) * (std::cos(phi) * radius));
        }
    };
    // Gives latitudes -pi/4 and 0, ending on the equator of `a`.
    for (int r = 1; r <= kRings; ++r)
        ring(a, 0.5f * kPi * static_cast<float>(r - kRings) / kRings);
    // A capsule needs a second equator at `b` to form its cylinder. A sphere starts at 1, because
    // repeating the equator at the same place would make triangles of no area.
    for (int r = length > 1e-6f ? 0 : 1; r < kRings; ++r)
        ring(b, 0.5f * kPi * static_cast<float>(r) / kRings);
    const auto top = static_cast<std::uint32_t>(verts.size());
    verts.push_back(b + axisDir * radius);
    // Everything but the two poles is rings: (34 - 2) / 8 = 4.
    const auto rings = static_cast<std::uint32_t>((verts.size() - 2) / kSegments);

    std::vector<std::uint32_t> idx;
    // The 1 skips the first pole, and the modulo closes the ring: at(1, 8) is the same vertex as
    // at(1, 0), index 9.
    auto at = [&](std::uint32_t r, int s) { return 1 + r * kSegments + (s % kSegments); };
    for (int s = 0; s < kSegments; ++s) {
        idx.insert(idx.end(), {0u, at(0, s), at(0, s + 1)});
        for (std::uint32_t r = 0; r + 1 < rings; ++r) {
            idx.insert(idx.end(), {at(r, s), at(r + 1, s + 1), at(r, s + 1)});
            idx.insert(idx.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1)});
        }
        // The corners run opposite to the first fan because this pole faces the other way.
        idx.insert(idx.end(), {top, at(rings - 1, s + 1), at(rings - 1, s)});
    }
    addTriangles(verts, idx, localToWorld);
}

// Reports the first problem found. addTriangles cannot detect these, and the vectors are public,
// so they may also be filled directly.
std::string NavMeshGeometry::validate() const {
    if (indices.size() % 3 != 0)
        return fmt::format("{} indices do not make whole triangles", indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size())
            return fmt::format("index {} at {} is past the {} vertices", indices[i], i,
                               vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (!finite(vertices[i])) return fmt::format("vertex {} is not a finite number", i);
    // A shorter list is fine, as the rest reads as Ground; a longer one names triangles that do
    // not exist.
    if (areas.size() > triangleCount())
        return fmt::format("{} areas for {} triangles", areas.size(), triangleCount());
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (static_cast<int>(areas[i]) >= kNavAreaCount)
            return fmt::format("triangle {} has no such area ({})", i, static_cast<int>(areas[i]));
    return {};
}

// Depends on order and exact bits: the same triangles added in another order, or -0.0 in place of
// 0.0, give another value.
std::uint64_t NavMeshGeometry::contentHash() const {
    Hasher h;
    // The counts come first to fix where vertices end and indices begin in the byte stream.
    const std::uint64_t counts[2] = {vertices.size(), indices.size()};
    h.bytes(counts, sizeof counts);
    if (!vertices.empty()) h.bytes(vertices.data(), vertices.size() * sizeof(Vec3));
    if (!indices.empty()) h.bytes(indices.data(), indices.size() * sizeof(std::uint32_t));
    // Plain ground hashes as before, so meshes without areas keep their keys.
    if (std::any_of(areas.begin(), areas.end(), [](NavArea a) { return a != NavArea::Ground; }))
        h.bytes(areas.data(), areas.size() * sizeof(NavArea));
    return h.h;
}

// ---- mesh ----

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}
// Defined here because the header only declares Impl, and unique_ptr needs the full type to delete
// it.
NavMesh::~NavMesh() = default;

// Any failure returns null and drops the half-built Impl with the tiles added so far. The caller's
// data is only read, so it can serve further meshes.
std::unique_ptr<NavMesh> NavMesh::fromData(std::shared_ptr<const Data> data, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<NavMesh> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!data) return fail("no navigation data");
    auto impl = std::make_unique<Impl>();
    impl->mesh.reset(dtAllocNavMesh());
    impl->query.reset(dtAllocNavMeshQuery());
    if (!impl->mesh || !impl->query) return fail("out of memory for the navigation mesh");
    // Must precede addTile, since the parameters set up the tile grid and the limits that tiles
    // are placed under.
    if (dtStatusFailed(impl->mesh->init(&data->params)))
        return fail("navigation mesh parameters were refused");
    for (const auto& blob : data->tiles) {
        // Detour links tiles by writing into their memory and, with DT_TILE_FREE_DATA, releases
        // them by dtFree. The shared blob can serve for neither, so each mesh gets a copy from
        // dtAlloc.
        auto* copy =
            static_cast<unsigned char*>(dtAlloc(static_cast<int>(blob.size()), DT_ALLOC_PERM));
        if (!copy) return fail("out of memory for a navigation tile");
        std::memcpy(copy, blob.data(), blob.size());
        if (dtStatusFailed(impl->mesh->addTile(copy, static_cast<int>(blob.size()),
                                               DT_TILE_FREE_DATA, 0, nullptr))) {
            // Ownership passes only when addTile succeeds, so a refused copy is still ours to
            // free.
            dtFree(copy);
            return fail("a navigation tile could not be added");
        }
    }
    if (dtStatusFailed(impl->query->init(impl->mesh.get(), kQueryNodes)))
        return fail("navigation query could not start");
    // This stored filter serves areaAt, which accepts all areas; the other queries build one from
    // their own mask.
    impl->filter.setIncludeFlags(kAllNavAreas);
    impl->filter.setExcludeFlags(0);
    // Moved last, because the steps above still read the parameters and tiles through `data`.
    impl->data = std::move(data);
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

const NavMeshSettings& NavMesh::settings() const {
    return mImpl->data->settings;
}
std::shared_ptr<const NavMesh::Data> NavMesh::data() const {
    return mImpl->data;
}
int NavMesh::tileCount() const {
    return static_cast<int>(mImpl->data->tiles.size());
}
int NavMesh::polygonCount() const {
    return mImpl->data->polygons;
}

// Each size is hashed before its bytes, so moving a byte from one tile to the next changes the
// result. Tile order counts too.
std::uint64_t NavMesh::tileHash() const {
    Hasher h;
    for (const auto& blob : mImpl->data->tiles) {
        const std::uint64_t size = blob.size();
        h.bytes(&size, sizeof size);
        h.bytes(blob.data(), blob.size());
    }
    return h.h;
}

// Detour polygon flags are area bits, so a filter's include flags are an area mask.
static dtQueryFilter areaFilter(NavAreaMask areas) {
    dtQueryFilter f;
    // A polygon passes when its flags share a bit with the mask. Ground and Crossing give 1 | 8 =
    // 9, so a Road polygon with flag 2 is refused; a mask of 0 matches nothing.
    f.setIncludeFlags(areas);
    f.setExcludeFlags(0);
    return f;
}

std::optional<Vec3> NavMesh::samplePosition(const Vec3& point, float maxDistance,
                                            NavAreaMask areas) const {
    if (!finite(point) || !std::isfinite(maxDistance) || maxDistance < 0) return std::nullopt;
    // A search box must have some size, even for a point exactly on the surface.
    const float r = std::max(maxDistance, 1e-3f);
    const Vec3 extents(r, r, r);
    dtPolyRef ref = 0;
    Vec3 nearest(0.0f);
    const dtQueryFilter filter = areaFilter(areas);
    // Detour writes the point through a float pointer, which relies on x, y and z lying side by
    // side in Vec3. `ref` stays 0 when the box holds no matching polygon.
    mImpl->query->findNearestPoly(toDetour(point), toDetour(extents), &filter, &ref, &nearest.x);
    if (!ref) return std::nullopt;
    // The search box reaches further at its corners than maxDistance. With a limit of 1, a point
    // offset by (0.9, 0, 0.9) is inside the box but 1.27 away. The small slack absorbs rounding
    // when the limit is 0.
    if (glm::distance(point, nearest) > maxDistance + 1e-4f) return std::nullopt;
    return nearest;
}

std::vector<Vec3> NavMesh::findPath(const Vec3& from, const Vec3& to, PathStatus* status,
                                    NavAreaMask areas) const {
    const dtQueryFilter filter = areaFilter(areas);
    // Set before any early return, so each failure below reports Invalid without further work.
    if (status) *status = PathStatus::Invalid;
    std::vector<Vec3> corners;
    if (!finite(from) || !finite(to)) return corners;
    const dtNavMeshQuery& q = *mImpl->query;
    const Vec3& ext = settings().queryExtents;
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start(0.0f), end(0.0f);
    q.findNearestPoly(toDetour(from), toDetour(ext), &filter, &startRef, &start.x);
    q.findNearestPoly(toDetour(to), toDetour(ext), &filter, &endRef, &end.x);
    // Either end with no permitted polygon in reach means no path at all, not a partial one.
    if (!startRef || !endRef) return corners;

    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus found =
        q.findPath(startRef, endRef, &start.x, &end.x, &filter, polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(found) || polyCount == 0) return corners;
    // Detour succeeds even when the goal is unreachable, returning the route to the closest
    // polygon it found. A last polygon other than the goal's reveals that, as well as a corridor
    // cut at the buffer size.
    bool partial = polys[polyCount - 1] != endRef || dtStatusDetail(found, DT_PARTIAL_RESULT);
    // A partial path ends at the point of its last polygon nearest the goal.
    if (polys[polyCount - 1] != endRef)
        q.closestPointOnPoly(polys[polyCount - 1], &end.x, &end.x, nullptr);

    float straight[kMaxPathPolys * 3];
    int straightCount = 0;
    // Pulls the corridor of polygons tight into the few corners where the path turns. The
    // positions are packed three floats each, so corner 2 starts at float 6.
    if (dtStatusFailed(q.findStraightPath(&start.x, &end.x, polys, polyCount, straight, nullptr,
                                          nullptr, &straightCount, kMaxPathPolys)))
        return corners;
    corners.reserve(static_cast<std::size_t>(straightCount));
    for (int i = 0; i < straightCount; ++i)
        corners.push_back(fromDetour(straight + i * 3));
    if (status) *status = partial ? PathStatus::Partial : PathStatus::Complete;
    return corners;
}

std::optional<NavArea> NavMesh::areaAt(const Vec3& point) const {
    if (!finite(point)) return std::nullopt;
    dtPolyRef ref = 0;
    Vec3 nearest(0.0f);
    mImpl->query->findNearestPoly(toDetour(point), toDetour(settings().queryExtents),
                                  &mImpl->filter, &ref, &nearest.x);
    unsigned char area = 0;
    // The zero test comes first so that getPolyArea is asked only about a real polygon.
    if (!ref || dtStatusFailed(mImpl->mesh->getPolyArea(ref, &area))) return std::nullopt;
    return static_cast<NavArea>(area);
}

// Non-finite ends yield no hit, with the position left at `from` and distance 0.
NavRaycastHit NavMesh::raycast(const Vec3& from, const Vec3& to, NavAreaMask areas) const {
    const dtQueryFilter filter = areaFilter(areas);
    NavRaycastHit out;
    out.position = from;
    if (!finite(from) || !finite(to)) return out;
    const dtNavMeshQuery& q = *mImpl->query;
    dtPolyRef startRef = 0;
    Vec3 start(0.0f);
    q.findNearestPoly(toDetour(from), toDetour(settings().queryExtents), &filter, &startRef,
                      &start.x);
    if (!startRef) {
        // Off the mesh: blocked where it stands.
        out.hit = true;
        return out;
    }
    float t = 0;
    Vec3 normal(0.0f);
    dtPolyRef visited[kMaxPathPolys];
    int visitedCount = 0;
    // The walk is flat: Detour crosses polygon edges on the XZ plane and ignores height
    // differences between the ends.
    q.raycast(startRef, &start.x, toDetour(to), &filter, &t, &normal.x, visited, &visitedCount,
              kMaxPathPolys);
    // Measured from the snapped start and not from `from`, because `t` is a fraction of that
    // segment.
    const Vec3 ray = to - start;
    // Detour reports FLT_MAX when the ray meets no wall before its end.
    if (t == FLT_MAX || t >= 1.0f) {
        out.position = to;
        // Put the end back on the surface of the last polygon crossed.
        if (visitedCount > 0) {
            // Keeps the height of `to` if the last polygon cannot supply one, for example when
            // `to` does not lie over it.
            float h = to.y;
            if (dtStatusSucceed(q.getPolyHeight(visited[visitedCount - 1], toDetour(to), &h)))
                out.position.y = h;
        }
        out.distance = glm::length(out.position - start);
        return out;
    }
    out.hit = true;
    // With start at x = 0, `to` at x = 10 and t = 0.4, the hit is at x = 4 and distance 4. Its
    // height is interpolated along the ray, not sampled from the surface.
    out.position = start + ray * t;
    out.normal = normal;
    out.distance = glm::length(ray) * t;
    return out;
}

}  // namespace engine::nav
