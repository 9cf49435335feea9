/*
 * Turns world-space triangles into Detour tile blobs. buildData checks the input and fills one
 * Plan: planGeometry, planTiles, slope marking, then binTriangles, where later steps read what
 * earlier ones set. Workers in buildTiles share that Plan read-only and run buildTile on one tile
 * at a time, through Recast's stages and into packTile. Each tile leaves a TileResult holding a
 * blob, an error, or neither when nothing in it is walkable. buildData gathers these in tile
 * order, so thread timing can't change the output, and one failed tile fails the whole build.
 */
#include "engine/nav/nav_mesh_builder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/nav/detour_types.h"

namespace engine::nav {

namespace {

// Keeps the first error Recast reports, and nothing else.
class BuildContext : public rcContext {
  public:
    BuildContext() : rcContext(true) {}
    std::string error;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && error.empty())
            error.assign(msg, static_cast<std::size_t>(len));
    }
};

// Recast objects must go back through the rcFree function of their own kind, so each needs its own
// deleter. With them, the early returns in buildTile release whatever was made so far.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Everything the tile workers read; nothing in it changes during the build.
struct Plan {
    rcConfig config{};  // per tile; bounds filled in by each tile
    Partition partition = Partition::Watershed;
    float agentHeight = 0, agentRadius = 0, maxClimb = 0;
    // Borrowed from the caller's geometry, which must outlive the plan; tris and areas are the
    // plan's own.
    const float* verts = nullptr;
    int vertCount = 0;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    Vec3 bmin{0.0f}, bmax{0.0f};
    int tilesX = 0, tilesZ = 0;
    float tileWorld = 0;
    int maxPolysPerTile = 0;
    std::vector<std::vector<int>> tileTriangles;  // triangle ids touching each tile
};

// An empty blob with an empty error is a success with nothing to walk on; buildData skips such
// tiles.
struct TileResult {
    std::vector<unsigned char> blob;
    int polygons = 0;
    std::string error;
};

// Smallest number of bits that can number v things: 1 gives 0, 5 gives 3, 8 gives 3 and 9 gives 4.
int nextPow2Bits(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v)
        ++bits;
    return bits;
}

bool partitionRegions(Partition partition, const rcConfig& cfg, BuildContext& ctx,
                      rcCompactHeightfield& chf) {
    switch (partition) {
        case Partition::Watershed:
            // Watershed grows its regions from the distance field, so that has to be built first;
            // the other two methods work without it.
            return rcBuildDistanceField(&ctx, chf) &&
                   rcBuildRegions(&ctx, chf, cfg.borderSize, cfg.minRegionArea,
                                  cfg.mergeRegionArea);
        case Partition::Monotone:
            return rcBuildRegionsMonotone(&ctx, chf, cfg.borderSize, cfg.minRegionArea,
                                          cfg.mergeRegionArea);
        case Partition::Layers:
            return rcBuildLayerRegions(&ctx, chf, cfg.borderSize, cfg.minRegionArea);
    }
    // Reached only by a value outside the enum, which buildTile then reports as a partitioning
    // failure.
    return false;
}

// The tile's polygons in Detour's packed form.
bool packTile(const Plan& plan, int tx, int tz, const rcConfig& cfg, const rcPolyMesh& pmesh,
              const rcPolyMeshDetail& dmesh, std::vector<unsigned char>& blob) {
    dtNavMeshCreateParams params{};
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    params.walkableHeight = plan.agentHeight;
    params.walkableRadius = plan.agentRadius;
    params.walkableClimb = plan.maxClimb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // rcBuildContours has already taken the border off these bounds, so they are the tile's own
    // square, not the widened one in cfg.
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return false;
    // Detour allocated the buffer, so it is copied into the vector and given back with dtFree.
    blob.assign(data, data + size);
    dtFree(data);
    return true;
}

// tris and areas are the worker's scratch buffers; passing them in lets their capacity carry over
// from tile to tile.
TileResult buildTile(const Plan& plan, int tx, int tz, BuildContext& ctx, std::vector<int>& tris,
                     std::vector<unsigned char>& areas) {
    TileResult out;
    const auto& ids = plan.tileTriangles[static_cast<std::size_t>(tz * plan.tilesX + tx)];
    if (ids.empty()) return out;

    rcConfig cfg = plan.config;
    // The border widens the tile on each side, so the stages near a seam see the neighbour's
    // ground. With tileWorld 10 and border 1.5, tile 2 covers x from 18.5 to 31.5 past bmin.
    // Height isn't tiled.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = plan.bmin.x + static_cast<float>(tx) * plan.tileWorld - border;
    cfg.bmin[1] = plan.bmin.y;
    cfg.bmin[2] = plan.bmin.z + static_cast<float>(tz) * plan.tileWorld - border;
    cfg.bmax[0] = plan.bmin.x + static_cast<float>(tx + 1) * plan.tileWorld + border;
    cfg.bmax[1] = plan.bmax.y;
    cfg.bmax[2] = plan.bmin.z + static_cast<float>(tz + 1) * plan.tileWorld + border;

    // Clears the blob so a failed tile can't pass for a finished one, and adds Recast's own
    // message when there was one.
    auto fail = [&](const char* step) {
        out.blob.clear();
        out.error = fmt::format("tile {},{}: {} failed{}{}", tx, tz, step,
                                ctx.error.empty() ? "" : ": ", ctx.error);
        return out;
    };

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("making the heightfield");
    tris.clear();
    areas.clear();
    for (int id : ids) {
        tris.insert(tris.end(), plan.tris.begin() + id * 3, plan.tris.begin() + id * 3 + 3);
        areas.push_back(plan.areas[static_cast<std::size_t>(id)]);
    }
    if (!rcRasterizeTriangles(&ctx, plan.verts, plan.vertCount, tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return fail("rasterising");
    // Order matters: the first filter can make spans walkable again, and would undo the ledge
    // filter if it ran after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compacting");
    // Nothing below reads the solid spans, so their memory is freed before the later stages
    // allocate.
    solid.reset();
    // Pulls the walkable area back from walls and edges by the agent's radius, so that paths can
    // treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding");

    if (!partitionRegions(plan.partition, cfg, ctx, *chf)) return fail("partitioning");

    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("tracing contours");
    // No contours means no walkable ground is left here, for instance when all of it was steep or
    // eroded away; that is not an error.
    if (contours->nconts == 0) return out;

    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh))
        return fail("making polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return fail("making the detail mesh");
    if (pmesh->npolys == 0) return out;
    // Detour indexes a tile's vertices with 16 bits and refuses this many, so checking here gives
    // a clearer message than packTile's failure.
    if (pmesh->nverts >= 0xffff) return fail("vertex count (too many vertices for one tile)");
    if (pmesh->npolys > plan.maxPolysPerTile)
        return fail("polygon count (too many polygons for one tile; lower the tile size)");

    // Takes kRecastAreaBase off again to get the plain area, then sets one flag bit for it: area 2
    // gives flag 4. Flags are 16 bits wide, so areas have to stay below 16.
    for (int i = 0; i < pmesh->npolys; ++i) {
        const int area =
            pmesh->areas[i] == RC_WALKABLE_AREA ? 0 : pmesh->areas[i] - kRecastAreaBase;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }

    if (!packTile(plan, tx, tz, cfg, *pmesh, *dmesh, out.blob)) return fail("packing the tile");
    out.polygons = pmesh->npolys;
    return out;
}

// The triangles, their bounds and Recast's configuration, all but the tiling.
void planGeometry(const NavMeshSettings& s, const NavMeshGeometry& geometry, Plan& plan) {
    plan.partition = s.partition;
    plan.agentHeight = s.agentHeight;
    plan.agentRadius = s.agentRadius;
    plan.maxClimb = s.maxClimb;
    // Recast reads the vertices as a flat run of floats, which needs Vec3 to be three packed
    // floats. buildData returns early on empty geometry, so front() has something to read.
    plan.verts = &geometry.vertices.front().x;
    plan.vertCount = static_cast<int>(geometry.vertices.size());
    plan.tris.assign(geometry.indices.begin(), geometry.indices.end());
    // rcMarkWalkableTriangles sets only the triangles that are flat enough and leaves the rest
    // alone, so they must start as null.
    plan.areas.assign(geometry.triangleCount(), RC_NULL_AREA);

    plan.bmin = plan.bmax = geometry.vertices[geometry.indices.front()];
    for (std::uint32_t i : geometry.indices) {
        plan.bmin = glm::min(plan.bmin, geometry.vertices[i]);
        plan.bmax = glm::max(plan.bmax, geometry.vertices[i]);
    }
    // Headroom above the highest surface, so an agent can stand on it.
    plan.bmax.y += s.agentHeight;

    rcConfig& cfg = plan.config;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Rounding favours caution: height and radius go up to whole cells, climb goes down. With cell
    // height 0.2, a height of 1.9 becomes 10 cells and a climb of 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = s.minRegionSize * s.minRegionSize;
    cfg.mergeRegionArea = s.mergeRegionSize * s.mergeRegionSize;
    cfg.maxVertsPerPoly = s.maxVertsPerPoly;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    // The border has to exceed the erosion radius, or erosion from the grid's outer edge would
    // reach into the tile itself.
    cfg.borderSize = cfg.walkableRadius + 3;
}

// Polygon references hold 22 bits for tile and polygon together; a large area gets larger
// tiles rather than failing. Returns the bits the tiles take, or -1 when no size fits.
int planTiles(const NavMeshSettings& s, Plan& plan) {
    int tileSize = s.tileSize;
    for (;;) {
        plan.tileWorld = static_cast<float>(tileSize) * s.cellSize;
        plan.tilesX =
            std::max(1, static_cast<int>(std::ceil((plan.bmax.x - plan.bmin.x) / plan.tileWorld)));
        plan.tilesZ =
            std::max(1, static_cast<int>(std::ceil((plan.bmax.z - plan.bmin.z) / plan.tileWorld)));
        // Doubling the size cuts the tile count to about a quarter. A grid of 200 by 150 is 30000
        // tiles and needs 15 bits, so the size doubles; 100 by 75 is 7500 and fits in 13.
        if (nextPow2Bits(static_cast<unsigned>(plan.tilesX * plan.tilesZ)) <= 14 ||
            tileSize >= 4096)
            break;
        tileSize *= 2;
    }
    const int tileBits = nextPow2Bits(static_cast<unsigned>(plan.tilesX * plan.tilesZ));
    if (tileBits > 14) return -1;
    // Tile and polygon bits add up to 22, leaving 10 of a 32-bit reference for Detour's salt. With
    // 13 tile bits a tile can hold 512 polygons.
    plan.maxPolysPerTile = 1 << (22 - tileBits);
    plan.config.tileSize = tileSize;
    plan.config.width = plan.config.height = tileSize + plan.config.borderSize * 2;
    return tileBits;
}

// Bins each triangle into the tiles its bounds (widened by the border) touch.
void binTriangles(const NavMeshGeometry& geometry, Plan& plan) {
    const int triCount = static_cast<int>(geometry.triangleCount());
    plan.tileTriangles.resize(static_cast<std::size_t>(plan.tilesX * plan.tilesZ));
    const float border = static_cast<float>(plan.config.borderSize) * plan.config.cs;
    for (int t = 0; t < triCount; ++t) {
        const Vec3& a = geometry.vertices[geometry.indices[t * 3]];
        const Vec3& b = geometry.vertices[geometry.indices[t * 3 + 1]];
        const Vec3& c = geometry.vertices[geometry.indices[t * 3 + 2]];
        // Widening puts a triangle into neighbours that need it only for their margin. With
        // tileWorld 10 and border 1.5, one from x 8 to 9 becomes 6.5 to 10.5 and lands in tiles 0
        // and 1. Clamping catches what the border pushes past the grid.
        const Vec3 lo = glm::min(a, glm::min(b, c)) - plan.bmin - border;
        const Vec3 hi = glm::max(a, glm::max(b, c)) - plan.bmin + border;
        const int x0 =
            std::clamp(static_cast<int>(std::floor(lo.x / plan.tileWorld)), 0, plan.tilesX - 1);
        const int x1 =
            std::clamp(static_cast<int>(std::floor(hi.x / plan.tileWorld)), 0, plan.tilesX - 1);
        const int z0 =
            std::clamp(static_cast<int>(std::floor(lo.z / plan.tileWorld)), 0, plan.tilesZ - 1);
        const int z1 =
            std::clamp(static_cast<int>(std::floor(hi.z / plan.tileWorld)), 0, plan.tilesZ - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                plan.tileTriangles[static_cast<std::size_t>(z * plan.tilesX + x)].push_back(t);
    }
}

// Builds every tile, on `threads` workers taking the next tile as they come free.
std::vector<TileResult> buildTiles(const Plan& plan, int threads) {
    const int tileCount = plan.tilesX * plan.tilesZ;
    // Sized up front so that workers can each write their own slots without a lock; next hands out
    // every index once.
    std::vector<TileResult> results(static_cast<std::size_t>(tileCount));
    std::atomic<int> next{0};
    auto work = [&] {
        BuildContext ctx;
        std::vector<int> tris;
        std::vector<unsigned char> areas;
        for (int i = next++; i < tileCount; i = next++) {
            ctx.error.clear();
            results[static_cast<std::size_t>(i)] =
                buildTile(plan, i % plan.tilesX, i / plan.tilesX, ctx, tris, areas);
        }
    };
    if (threads == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        // The calling thread works too, so one fewer is started. The joins must come before
        // results is returned, since the workers write into it.
        pool.reserve(static_cast<std::size_t>(threads - 1));
        for (int i = 1; i < threads; ++i)
            pool.emplace_back(work);
        work();
        for (auto& t : pool)
            t.join();
    }
    return results;
}

}  // namespace

NavMeshBuilder::NavMeshBuilder(NavMeshSettings settings) : mSettings(std::move(settings)) {}

std::unique_ptr<NavMesh> NavMeshBuilder::build(const NavMeshGeometry& geometry) {
    auto data = buildData(geometry);
    if (!data) return nullptr;
    auto mesh = NavMesh::fromData(std::move(data), &mError);
    return mesh;
}

std::shared_ptr<const NavMesh::Data> NavMeshBuilder::buildData(const NavMeshGeometry& geometry) {
    const auto started = std::chrono::steady_clock::now();
    mError.clear();
    mStats = {};
    auto fail = [&](std::string why) -> std::shared_ptr<const NavMesh::Data> {
        mError = std::move(why);
        return nullptr;
    };
    if (std::string bad = mSettings.validate(); !bad.empty()) return fail("bad settings: " + bad);
    if (std::string bad = geometry.validate(); !bad.empty()) return fail("bad geometry: " + bad);
    if (geometry.empty()) return fail("no geometry to build from");

    const NavMeshSettings& s = mSettings;
    Plan plan;
    planGeometry(s, geometry, plan);
    const int tileBits = planTiles(s, plan);
    if (tileBits < 0) return fail("the area is too large for one navigation mesh");
    {
        BuildContext ctx;
        rcMarkWalkableTriangles(&ctx, s.maxSlope, plan.verts, plan.vertCount, plan.tris.data(),
                                static_cast<int>(plan.areas.size()), plan.areas.data());
    }
    // Triangles that passed the slope test get their own area in place of the general walkable
    // mark; steep ones stay null.
    for (std::size_t i = 0; i < plan.areas.size(); ++i)
        if (plan.areas[i] == RC_WALKABLE_AREA)
            plan.areas[i] =
                static_cast<unsigned char>(kRecastAreaBase + static_cast<int>(geometry.areaOf(i)));
    binTriangles(geometry, plan);

    const int tileCount = plan.tilesX * plan.tilesZ;
    // Zero or less picks one thread per core, up to 8; hardware_concurrency may return 0, hence
    // the floor of 1. There are never more threads than tiles.
    int threads =
        s.threads > 0
            ? s.threads
            : std::min(8, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    threads = std::clamp(threads, 1, tileCount);
    std::vector<TileResult> results = buildTiles(plan, threads);

    auto data = std::make_shared<NavMesh::Data>();
    data->settings = s;
    // planTiles may have enlarged the tiles, so the size really used is stored.
    data->settings.tileSize = plan.config.tileSize;
    rcVcopy(data->params.orig, &plan.bmin.x);
    data->params.tileWidth = plan.tileWorld;
    data->params.tileHeight = plan.tileWorld;
    // Detour works out its reference bits from these two, so they must be the powers of two
    // planTiles settled on.
    data->params.maxTiles = 1 << tileBits;
    data->params.maxPolys = plan.maxPolysPerTile;
    // The lowest-numbered failed tile gives the error, whichever thread met one first.
    for (auto& r : results) {
        if (!r.error.empty()) return fail(std::move(r.error));
        if (r.blob.empty()) continue;
        data->polygons += r.polygons;
        data->tiles.push_back(std::move(r.blob));
    }

    mStats.tilesX = plan.tilesX;
    mStats.tilesZ = plan.tilesZ;
    mStats.tilesWithPolygons = static_cast<int>(data->tiles.size());
    mStats.polygons = data->polygons;
    mStats.threads = threads;
    mStats.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    // Checked after the stats are filled, so they can still be read when nothing was walkable;
    // earlier failures leave them at zero.
    if (data->polygons == 0) return fail("no walkable surface in the geometry");
    return data;
}

}  // namespace engine::nav
