// What our navigation layer costs over driving Recast and Detour by hand, on the same world:
// building the navigation mesh of a 500 m x 500 m street grid (10 x 10 blocks of 40 m
// buildings with 10 m streets), and one crowd update of 100 agents walking its streets.
// Each benchmark runs both sides in the same iterations and reports engine / raw, plus the
// heap allocations our crowd update makes (replaced global operator new).
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_world.h"

#include "bench/allocation_counter.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBlocks = 10;
constexpr float kBlock = 40.0f;
constexpr float kStreet = 10.0f;
constexpr float kPitch = kBlock + kStreet;
// Half the side of the ground: 10 blocks at a pitch of 50 m make 500 m, so the world runs from
// -250 to 250 on x and z.
constexpr float kHalf = kBlocks * kPitch * 0.5f;  // 250 m
constexpr int kAgents = 100;
constexpr float kFrame = 1.0f / 60.0f;

// Boxes are given as centre and half extents. The ground slab is centred at y = -0.5 with half
// height 0.5, which puts its top at y = 0, where the buildings stand.
nav::NavMeshGeometry streetGrid() {
    nav::NavMeshGeometry g;
    g.addBox(Vec3(0, -0.5f, 0), Vec3(kHalf, 0.5f, kHalf));
    for (int i = 0; i < kBlocks; ++i)
        for (int j = 0; j < kBlocks; ++j) {
            // Half a street is left outside the first block: for i = 0 the centre is -250 + 5 + 20
            // = -225, so the building covers -245 to -205. The next one starts at -195, leaving a
            // 10 m street centred on -200.
            const float x =
                -kHalf + kStreet * 0.5f + kBlock * 0.5f + kPitch * static_cast<float>(i);
            const float z =
                -kHalf + kStreet * 0.5f + kBlock * 0.5f + kPitch * static_cast<float>(j);
            g.addBox(Vec3(x, 10, z), Vec3(kBlock * 0.5f, 10, kBlock * 0.5f));
        }
    return g;
}

// Apart from the thread count everything stays at its default, so both sides build from the same
// settings.
nav::NavMeshSettings gridSettings(int threads) {
    nav::NavMeshSettings s;
    s.threads = threads;
    return s;
}

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Folds n bytes into the running value h, wrapping in 64 bits. Feeding the result back in as the
// next h chains several buffers, so the order of the calls changes the outcome.
std::uint64_t fnv(std::uint64_t h, const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// ---- the raw side: Recast and Detour called directly, one tile after another ----

struct RawMesh {
    // Owned here together with the tile data added to it, and released by the destructor.
    dtNavMesh* mesh = nullptr;
    std::uint64_t tileHash = 1469598103934665603ull;
    int polygons = 0;
    ~RawMesh() { dtFreeNavMesh(mesh); }
};

// Splits the bounds into square tiles and takes each through rasterising, filtering, regions,
// contours and polygons to Detour data. Besides the mesh it returns a running hash and a polygon
// count, which the build benchmark compares with the engine's result.
std::unique_ptr<RawMesh> rawBuild(const nav::NavMeshGeometry& geo, const nav::NavMeshSettings& s) {
    auto out = std::make_unique<RawMesh>();
    rcContext ctx(false);
    // Recast wants a flat float array, so this relies on Vec3 being three packed floats and on the
    // geometry having at least one vertex.
    const float* verts = &geo.vertices[0].x;
    const int nverts = static_cast<int>(geo.vertices.size());
    std::vector<int> tris(geo.indices.begin(), geo.indices.end());
    const int ntris = static_cast<int>(tris.size() / 3);
    float bmin[3], bmax[3];
    rcCalcBounds(verts, nverts, bmin, bmax);
    // The raised top is passed on to every tile's bounds and ends up in the hashed tile header, so
    // changing it changes tileHash.
    bmax[1] += s.agentHeight;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so the agent in cells is never smaller or
    // more able than the one asked for. With a cell height of 0.3, for instance, a height of 2.0
    // becomes 7 cells and a climb of 0.5 becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // The settings give region sizes as the side of a square in cells, while Recast wants an area:
    // a side of 8 means 64 cells.
    cfg.minRegionArea = s.minRegionSize * s.minRegionSize;
    cfg.mergeRegionArea = s.mergeRegionSize * s.mergeRegionSize;
    cfg.maxVertsPerPoly = s.maxVertsPerPoly;
    cfg.detailSampleDist = cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    cfg.tileSize = s.tileSize;
    // Each tile is built with a margin of neighbouring ground, so that erosion and region building
    // at its edge see what lies beyond it. The 3 cells on top of the radius keep some margin after
    // erosion.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    // Rounded up, so a last strip narrower than a tile still gets a tile of its own.
    const int tw = static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tileWorld));
    const int th = static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tileWorld));
    int tileBits = 0;
    // Finds the smallest power of two that holds every tile: 100 tiles would need 7 bits, which is
    // room for 128.
    while ((1 << tileBits) < tw * th)
        ++tileBits;

    // Triangles start as unwalkable (0), and the next call marks only those within the slope
    // limit.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris,
                            areas.data());

    dtNavMeshParams params{};
    rcVcopy(params.orig, bmin);
    params.tileWidth = params.tileHeight = tileWorld;
    params.maxTiles = 1 << tileBits;
    // Tile and polygon numbers share 22 bits, which leaves 10 of a 32-bit polygon reference for
    // the salt, the least Detour accepts. With 7 tile bits there are 15 left, or 32768 polygons a
    // tile.
    params.maxPolys = 1 << (22 - tileBits);
    out->mesh = dtAllocNavMesh();
    out->mesh->init(&params);

    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    // Row by row, x fastest. The hash is chained over the tiles, so another order would give
    // another value for the same mesh.
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            rcConfig tc = cfg;
            // The tile's own square widened by the border on both sides, which matches the width
            // and height in cells set above.
            tc.bmin[0] = bmin[0] + static_cast<float>(tx) * tileWorld - border;
            tc.bmin[1] = bmin[1];
            tc.bmin[2] = bmin[2] + static_cast<float>(ty) * tileWorld - border;
            tc.bmax[0] = bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
            tc.bmax[1] = bmax[1];
            tc.bmax[2] = bmin[2] + static_cast<float>(ty + 1) * tileWorld + border;
            tileTris.clear();
            tileAreas.clear();
            for (int t = 0; t < ntris; ++t) {
                float lo[3], hi[3];
                rcVcopy(lo, verts + tris[t * 3] * 3);
                rcVcopy(hi, lo);
                for (int k = 1; k < 3; ++k) {
                    rcVmin(lo, verts + tris[t * 3 + k] * 3);
                    rcVmax(hi, verts + tris[t * 3 + k] * 3);
                }
                // A bounding box test on x and z only. It may keep a triangle that misses the
                // tile, which rasterising then clips away, and one that just touches the edge
                // stays in.
                if (hi[0] < tc.bmin[0] || lo[0] > tc.bmax[0] || hi[2] < tc.bmin[2] ||
                    lo[2] > tc.bmax[2])
                    continue;
                tileTris.insert(tileTris.end(), tris.begin() + t * 3, tris.begin() + t * 3 + 3);
                // One area for every three indices in tileTris; the two lists must grow together,
                // as the size of this one is passed as the triangle count.
                tileAreas.push_back(areas[static_cast<std::size_t>(t)]);
            }
            // Nothing is allocated yet, so an empty tile can be skipped here; it leaves no trace
            // in the hash.
            if (tileAreas.empty()) continue;
            rcHeightfield* hf = rcAllocHeightfield();
            rcCreateHeightfield(&ctx, *hf, tc.width, tc.height, tc.bmin, tc.bmax, tc.cs, tc.ch);
            rcRasterizeTriangles(&ctx, verts, nverts, tileTris.data(), tileAreas.data(),
                                 static_cast<int>(tileAreas.size()), *hf, tc.walkableClimb);
            // This filter must run before the ledge filter, as it can make spans walkable again
            // that the ledge filter has ruled out.
            rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *hf);
            rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *hf);
            rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *hf);
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *hf, *chf);
            rcFreeHeightField(hf);
            // Pulls the walkable area back from walls and edges by the agent's radius, so that an
            // agent's centre may go anywhere on the finished mesh.
            rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf);
            // The region step floods outwards by these distances, so they have to be computed
            // first.
            rcBuildDistanceField(&ctx, *chf);
            rcBuildRegions(&ctx, *chf, tc.borderSize, tc.minRegionArea, tc.mergeRegionArea);
            rcContourSet* cset = rcAllocContourSet();
            rcBuildContours(&ctx, *chf, tc.maxSimplificationError, tc.maxEdgeLen, *cset);
            rcPolyMesh* pmesh = rcAllocPolyMesh();
            rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
            // Without contours the polygon mesh stays as allocated, with npolys 0, so the Detour
            // part is skipped and the frees below still run.
            if (cset->nconts > 0) {
                rcBuildPolyMesh(&ctx, *cset, tc.maxVertsPerPoly, *pmesh);
                rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, tc.detailSampleDist,
                                      tc.detailSampleMaxError, *dmesh);
            }
            if (pmesh->npolys > 0) {
                for (int i = 0; i < pmesh->npolys; ++i) {
                    // Walkable ground becomes Detour area 0 with flag 1, anything else gets flag
                    // 0. The crowd benchmark's filters include flag 1 and would find no polygon
                    // without it.
                    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
                    pmesh->flags[i] = pmesh->areas[i] == 0 ? 1 : 0;
                }
                dtNavMeshCreateParams p{};
                p.verts = pmesh->verts;
                p.vertCount = pmesh->nverts;
                p.polys = pmesh->polys;
                p.polyAreas = pmesh->areas;
                p.polyFlags = pmesh->flags;
                p.polyCount = pmesh->npolys;
                p.nvp = pmesh->nvp;
                p.detailMeshes = dmesh->meshes;
                p.detailVerts = dmesh->verts;
                p.detailVertsCount = dmesh->nverts;
                p.detailTris = dmesh->tris;
                p.detailTriCount = dmesh->ntris;
                // In world units, unlike the cell counts of the same names in the Recast config.
                p.walkableHeight = s.agentHeight;
                p.walkableRadius = s.agentRadius;
                p.walkableClimb = s.maxClimb;
                p.tileX = tx;
                p.tileY = ty;
                rcVcopy(p.bmin, pmesh->bmin);
                rcVcopy(p.bmax, pmesh->bmax);
                p.cs = tc.cs;
                p.ch = tc.ch;
                p.buildBvTree = true;
                unsigned char* data = nullptr;
                int size = 0;
                if (dtCreateNavMeshData(&p, &data, &size)) {
                    // The size goes in ahead of the bytes, widened to 64 bits, so that the hash
                    // also covers where one tile ends and the next begins.
                    const std::uint64_t n = static_cast<std::uint64_t>(size);
                    out->tileHash = fnv(out->tileHash, &n, sizeof n);
                    out->tileHash = fnv(out->tileHash, data, static_cast<std::size_t>(size));
                    out->polygons += pmesh->npolys;
                    // Comes after hashing because addTile writes links into this same buffer. With
                    // DT_TILE_FREE_DATA the mesh takes over the buffer and frees it.
                    out->mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr);
                }
            }
            rcFreePolyMeshDetail(dmesh);
            rcFreePolyMesh(pmesh);
            rcFreeContourSet(cset);
            rcFreeCompactHeightfield(chf);
        }
    return out;
}

// ---- navigation mesh build: raw Recast vs our builder ----

void BM_NavMeshBuildStreetGrid(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const nav::NavMeshGeometry geo = streetGrid();
    double rawMs = 0, engineMs = 0;
    int polygons = 0, tiles = 0, used = 0;
    bool engineFirst = false;
    for (auto _ : state) {
        // Take turns going first, so neither side always meets a warm or a busy machine.
        std::unique_ptr<RawMesh> raw;
        std::unique_ptr<nav::NavMesh> mesh;
        nav::NavMeshBuilder builder(gridSettings(threads));
        auto runRaw = [&] {
            const auto t = Clock::now();
            // One thread whatever the benchmark's argument is, so in the run with argument 0 the
            // ratio also contains what the engine gains from its threads.
            raw = rawBuild(geo, gridSettings(1));
            rawMs += msSince(t);
        };
        auto runEngine = [&] {
            const auto t = Clock::now();
            mesh = builder.build(geo);
            engineMs += msSince(t);
        };
        if (engineFirst) {
            runEngine();
            runRaw();
        } else {
            runRaw();
            runEngine();
        }
        engineFirst = !engineFirst;
        // Times count only if both sides made the same tiles, byte for byte, so any mismatch ends
        // the run with an error instead of a ratio.
        if (!mesh || mesh->tileHash() != raw->tileHash || mesh->polygonCount() != raw->polygons) {
            state.SkipWithError("engine and raw builds differ");
            return;
        }
        polygons = mesh->polygonCount();
        tiles = mesh->tileCount();
        // The count the builder really used, which is worth reporting when it was asked for 0.
        used = builder.lastStats().threads;
        benchmark::DoNotOptimize(mesh.get());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = rawMs / n;
    state.counters["engine_ms"] = engineMs / n;
    state.counters["engine_per_raw"] = engineMs / rawMs;
    state.counters["threads"] = used;
    state.counters["polygons"] = polygons;
    state.counters["tiles"] = tiles;
}
// 1 thread: the layer's own overhead. 0: as the game builds (threads picked from the machine).
BENCHMARK(BM_NavMeshBuildStreetGrid)->Arg(1)->Arg(0)->Iterations(4)->Unit(benchmark::kMillisecond);

// ---- crowd update: raw DetourCrowd vs our NavigationWorld with NavMeshAgents ----

// Street intersections and street midpoints, where the agents start and head to.
Vec3 streetPoint(unsigned n) {
    // Turns any number into one of 162 points: 9 x 9 inner crossings, each with a midpoint 25 m
    // further along z. For n = 100, a = 2, b = 3 and along = 25, which gives (-150, 0, -75). x
    // always lies on the centre line of a street, so no point falls inside a building.
    const int a = static_cast<int>(n % 9u) + 1;
    const int b = static_cast<int>((n / 9u) % 9u) + 1;
    const float along = (n / 81u) % 2u ? kPitch * 0.5f : 0.0f;
    return Vec3(-kHalf + kPitch * static_cast<float>(a), 0,
                -kHalf + kPitch * static_cast<float>(b) + along);
}

// The destructor frees the crowd and the query before the mesh member goes, as both hold pointers
// into that mesh.
struct RawCrowd {
    std::unique_ptr<RawMesh> mesh;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    dtQueryFilter filter;
    // Sized once up front, so copying positions in the timed part never allocates.
    std::vector<Vec3> positions = std::vector<Vec3>(kAgents);
    ~RawCrowd() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }
    // Searches 4 m to each side of p. Street points lie at y = 0, so the roofs at 20 m are out of
    // reach. The result is false, with ref 0, when no polygon is near.
    bool nearest(const Vec3& p, dtPolyRef& ref, Vec3& out) const {
        const float ext[3] = {4, 4, 4};
        query->findNearestPoly(&p.x, ext, &filter, &ref, &out.x);
        return ref != 0;
    }
};

// The engine's agents keep their component defaults, so the two sides do equal work only while
// these values agree with those defaults. Filter and avoidance types stay 0, the slots set up in
// the benchmark.
dtCrowdAgentParams rawParams() {
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE;
    return p;
}

void BM_CrowdUpdate100Agents(benchmark::State& state) {
    const nav::NavMeshGeometry geo = streetGrid();

    RawCrowd raw;
    raw.mesh = rawBuild(geo, gridSettings(1));
    raw.query->init(raw.mesh->mesh, 4096);
    raw.filter.setIncludeFlags(1);
    // The engine's crowd starts at 64 places and doubles to hold 100 agents.
    raw.crowd->init(128, 0.5f, raw.mesh->mesh);
    // The crowd plans with its own filter, separate from raw.filter, so the flag has to be set on
    // both.
    raw.crowd->getEditableFilter(0)->setIncludeFlags(1);
    dtObstacleAvoidanceParams avoid = *raw.crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 3;
    raw.crowd->setObstacleAvoidanceParams(0, &avoid);

    World world;
    auto& navWorld = world.ensureSystem<nav::NavigationWorld>();
    nav::NavigationSettings settings;
    settings.mesh = gridSettings(0);
    navWorld.setSettings(settings);
    if (!navWorld.build(geo)) {
        state.SkipWithError("engine mesh did not build");
        return;
    }
    std::vector<nav::NavMeshAgent*> agents;
    unsigned nextGoal = 7;
    const dtCrowdAgentParams params = rawParams();
    for (int i = 0; i < kAgents; ++i) {
        // 37 and 162 share no factor, so the 100 agents get 100 different starts. The goals step
        // by 53 for the same effect: agent 0 walks from (-200, 0, -200) to point 60, (100, 0,
        // 100).
        const Vec3 start = streetPoint(static_cast<unsigned>(i) * 37u);
        const Vec3 goal = streetPoint(nextGoal += 53u);
        dtPolyRef ref = 0;
        Vec3 onMesh(0.0f);
        raw.nearest(start, ref, onMesh);
        // Detour hands out the first free slot, so the agents get 0 to 99 in order; the loops
        // below count on that when they use i as the index.
        const int idx = raw.crowd->addAgent(&onMesh.x, &params);
        raw.nearest(goal, ref, onMesh);
        // Only queues the request; the path is searched for in later crowd updates, which is one
        // reason for the settling frames.
        raw.crowd->requestMoveTarget(idx, ref, &onMesh.x);

        GameObject& o = world.createObject("Walker");
        o.transform().setPosition(start);
        auto& agent = o.addComponent<nav::NavMeshAgent>();
        agent.setDestination(goal);
        agents.push_back(&agent);
    }
    if (navWorld.agentsOnMesh() != kAgents) {
        state.SkipWithError("agents were not placed");
        return;
    }

    // Whoever arrives gets a new goal, the same on both sides, outside the timed parts.
    unsigned rawGoal = 1000, engineGoal = 1000;
    auto retarget = [&] {
        for (int i = 0; i < kAgents; ++i) {
            const dtCrowdAgent* ag = raw.crowd->getAgent(i);
            // The corridor's end is the real goal only once the path request has gone through, so
            // agents still waiting for a path are left alone.
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                dtVdist2D(ag->npos, ag->corridor.getTarget()) < 1.0f) {
                dtPolyRef ref = 0;
                Vec3 onMesh(0.0f);
                raw.nearest(streetPoint(rawGoal += 53u), ref, onMesh);
                raw.crowd->requestMoveTarget(i, ref, &onMesh.x);
            }
            nav::NavMeshAgent& a = *agents[static_cast<std::size_t>(i)];
            if (a.hasPath() && a.remainingDistance() < 1.0f)
                a.setDestination(streetPoint(engineGoal += 53u));
        }
    };
    // Settle: paths found, lists grown.
    for (int i = 0; i < 120; ++i) {
        raw.crowd->update(kFrame, nullptr);
        navWorld.update(kFrame);
        retarget();
    }

    // Sums over all iterations, divided by their number at the end.
    double rawUs = 0, engineUs = 0;
    long allocations = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        raw.crowd->update(kFrame, nullptr);
        // Reading the positions back is timed too, so the raw side pays for getting its results
        // out and not just for the simulation.
        for (int i = 0; i < kAgents; ++i) {
            const float* p = raw.crowd->getAgent(i)->npos;
            raw.positions[static_cast<std::size_t>(i)] = Vec3(p[0], p[1], p[2]);
        }
        rawUs += std::chrono::duration<double, std::micro>(Clock::now() - t).count();

        // Both readings of the counter lie outside the engine's clock, and the raw update and
        // retargeting fall outside the counted span.
        const long before = bench::allocationCount();
        t = Clock::now();
        navWorld.update(kFrame);
        engineUs += std::chrono::duration<double, std::micro>(Clock::now() - t).count();
        allocations += bench::allocationCount() - before;

        retarget();
        // Keeps the compiler from dropping the position copy, whose result is not used otherwise.
        benchmark::DoNotOptimize(raw.positions.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_us"] = rawUs / n;
    state.counters["engine_us"] = engineUs / n;
    state.counters["engine_per_raw"] = engineUs / rawUs;
    state.counters["allocs_per_update"] = static_cast<double>(allocations) / n;
}
// A fixed count makes each run cover the same 50 seconds of walking (3000 frames at 1/60 s),
// instead of a length that depends on the machine's speed.
BENCHMARK(BM_CrowdUpdate100Agents)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
