#pragma once
// Builds navigation meshes from world-space triangles. The area is cut into square tiles that
// are voxelised and turned into polygons independently, on several threads, and then joined;
// so a whole city block grid builds in a few seconds and the result never depends on the
// number of threads.

#include <memory>
#include <string>

#include "engine/nav/nav_mesh.h"

namespace engine::nav {

struct NavMeshBuildStats {
    int tilesX = 0;
    int tilesZ = 0;
    int tilesWithPolygons = 0;
    int polygons = 0;
    int threads = 0;
    double milliseconds = 0;
};

class NavMeshBuilder {
  public:
    explicit NavMeshBuilder(NavMeshSettings settings = {});

    const NavMeshSettings& settings() const { return mSettings; }
    void setSettings(const NavMeshSettings& settings) { mSettings = settings; }

    // The built tiles, or null with lastError() saying why (bad settings or geometry, no
    // walkable surface at all, or a backend failure).
    std::shared_ptr<const NavMesh::Data> buildData(const NavMeshGeometry& geometry);
    // buildData made into a mesh ready for queries.
    std::unique_ptr<NavMesh> build(const NavMeshGeometry& geometry);

    const std::string& lastError() const { return mError; }
    const NavMeshBuildStats& lastStats() const { return mStats; }

  private:
    NavMeshSettings mSettings;
    std::string mError;
    NavMeshBuildStats mStats;
};

}  // namespace engine::nav
