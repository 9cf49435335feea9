#pragma once
// Internal to engine/nav: the Detour objects behind NavMesh, shared by its .cpp files. Nothing
// outside engine/nav includes this header.

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "engine/nav/nav_mesh.h"

namespace engine::nav {

// A polygon's Detour area is its NavArea and its flags the matching area bit, so a query
// filter's include flags are an area mask. Recast marks a walkable span with the NavArea
// plus one (0 is Recast's unwalkable), so a higher area wins where spans merge.
constexpr unsigned char kRecastAreaBase = 1;
// Search nodes of a query: enough for a path across a city grid.
constexpr int kQueryNodes = 4096;

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;
using DetourQueryPtr = std::unique_ptr<dtNavMeshQuery, NavQueryDeleter>;
using DetourCrowdPtr = std::unique_ptr<dtCrowd, CrowdDeleter>;

struct NavMesh::Data {
    NavMeshSettings settings;
    dtNavMeshParams params{};
    // One Detour tile blob per built tile; loading copies them, since Detour writes links in.
    std::vector<std::vector<unsigned char>> tiles;
    int polygons = 0;
};

struct NavMesh::Impl {
    std::shared_ptr<const Data> data;
    DetourMeshPtr mesh;
    DetourQueryPtr query;
    dtQueryFilter filter;
};

inline const float* toDetour(const Vec3& v) {
    return &v.x;
}
inline Vec3 fromDetour(const float* v) {
    return Vec3(v[0], v[1], v[2]);
}

}  // namespace engine::nav
