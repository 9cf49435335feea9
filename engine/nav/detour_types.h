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

// Polygon flags and areas of our meshes: every polygon is one walkable kind of ground.
constexpr unsigned short kWalkableFlag = 0x01;
constexpr unsigned char kGroundArea = 0;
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
