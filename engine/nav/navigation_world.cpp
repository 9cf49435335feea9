/*
 * Keeps one navigation mesh for a world and answers queries on it. A build gathers triangles,
 * hashes them with the settings, takes the tiles from a small cache or has NavMeshBuilder make
 * them, and install turns them into a mesh and a crowd. The due flag marks the mesh as out of
 * date: changed settings, an added source or an unloading scene set it, while buildFrom and clear
 * reset it. Queries call ensureMesh first and still cope with having no mesh.
 */
#include "engine/nav/navigation_world.h"

#include <algorithm>
#include <cstring>

#include "engine/core/world.h"
#include "engine/nav/collider_geometry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_world_impl.h"

namespace engine::nav {

namespace {

// Tile sets of this many recent contents are kept for reuse.
constexpr std::size_t kCachedBuilds = 4;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
std::uint64_t bitsOf(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Everything in the settings that changes the built tiles (the thread count does not).
std::uint64_t settingsKey(const NavMeshSettings& s) {
    // A setting that alters the tiles has to be mixed in here, or buildFrom would reuse tiles made
    // with its old value. Order counts in mix, so two swapped values give another key.
    std::uint64_t h = 0;
    for (float f : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight,
                    s.maxEdgeLength, s.maxSimplificationError, s.detailSampleDistance,
                    s.detailSampleMaxError, s.queryExtents.x, s.queryExtents.y, s.queryExtents.z})
        h = mix(h, bitsOf(f));
    for (int i : {s.tileSize, s.minRegionSize, s.mergeRegionSize, s.maxVertsPerPoly,
                  static_cast<int>(s.partition)})
        h = mix(h, static_cast<std::uint64_t>(i));
    return h;
}

}  // namespace

// ---- building ----

bool NavigationWorld::Impl::buildFromWorld(World& w) {
    NavMeshGeometry geometry;
    gatherStaticColliders(w, settings.geometryLayers, settings.layerAreas, geometry);
    for (const auto& source : sources)
        source(w, geometry);
    return buildFrom(geometry);
}

bool NavigationWorld::Impl::buildFrom(const NavMeshGeometry& geometry) {
    // Cleared before the work, so a failed build leaves it clear too.
    due = false;
    reused = false;
    const std::uint64_t key = mix(geometry.contentHash(), settingsKey(settings.mesh));
    std::shared_ptr<const NavMesh::Data> data;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->key == key) {
            // Taken before the rotate, which moves another entry under the iterator: with A, B, C,
            // D cached, a hit on B leaves A, C, D, B.
            data = it->data;
            // Most recently used last.
            std::rotate(it, it + 1, cache.end());
            reused = true;
            break;
        }
    if (!data) {
        NavMeshBuilder builder(settings.mesh);
        data = builder.buildData(geometry);
        stats = builder.lastStats();
        if (!data) {
            // The old mesh goes as well, since it doesn't match the geometry and settings asked
            // for.
            dropMesh();
            if (geometry.empty())
                world.log().info("Navigation mesh not built: {}", builder.lastError());
            else
                world.log().warn("Navigation mesh not built: {}", builder.lastError());
            return false;
        }
        // Hits move to the back, so the front entry is the least recently used. Failed builds
        // never get here.
        if (cache.size() >= kCachedBuilds) cache.erase(cache.begin());
        cache.push_back({key, data});
    }
    return install(std::move(data));
}

bool NavigationWorld::Impl::install(std::shared_ptr<const NavMesh::Data> data) {
    std::string error;
    auto made = NavMesh::fromData(std::move(data), &error);
    if (!made) {
        dropMesh();
        world.log().warn("Navigation mesh not loaded: {}", error);
        return false;
    }
    mesh = std::move(made);
    world.log().info("Navigation mesh ready: {} polygons in {} tiles{}", mesh->polygonCount(),
                     mesh->tileCount(), reused ? " (reused)" : "");
    // Asks for no fewer places than the current capacity, so a rebuild keeps the crowd's growth.
    makeCrowd(std::max(capacity, settings.initialAgentCapacity), crowdRadius);
    return true;
}

void NavigationWorld::Impl::dropMesh() {
    // Crowd indices mean nothing once the crowd is gone, and the crowd goes before the mesh
    // because it refers to it.
    for (NavMeshAgent* a : agents)
        a->mCrowdIndex = -1;
    crowd.reset();
    mesh.reset();
}
// ---- the system ----

NavigationWorld::NavigationWorld(World& world) : mImpl(std::make_unique<Impl>(world)) {}

NavigationWorld::~NavigationWorld() {
    // Agents may outlive this object, so their pointers back to it are cleared.
    for (NavMeshAgent* a : mImpl->agents) {
        a->mNav = nullptr;
        a->mCrowdIndex = -1;
    }
}

const NavigationSettings& NavigationWorld::settings() const {
    return mImpl->settings;
}

void NavigationWorld::setSettings(const NavigationSettings& settings) {
    mImpl->settings = settings;
    mImpl->due = true;
}

void NavigationWorld::addGeometrySource(GeometrySource source) {
    // An empty function would throw when a build calls it, so it is left out.
    if (source) mImpl->sources.push_back(std::move(source));
    mImpl->due = true;
}

bool NavigationWorld::build(World& world) {
    return mImpl->buildFromWorld(world);
}
bool NavigationWorld::build(const NavMeshGeometry& geometry) {
    return mImpl->buildFrom(geometry);
}

// Has to gather the same way as buildFromWorld, or it would show other triangles than a build
// uses.
NavMeshGeometry NavigationWorld::gatherGeometry(World& world) const {
    NavMeshGeometry geometry;
    gatherStaticColliders(world, mImpl->settings.geometryLayers, mImpl->settings.layerAreas,
                          geometry);
    for (const auto& source : mImpl->sources)
        source(world, geometry);
    return geometry;
}

// The cached tiles stay, so a later build of the same content can reuse them.
void NavigationWorld::clear() {
    mImpl->dropMesh();
    mImpl->due = false;
}

const NavMesh* NavigationWorld::mesh() const {
    return mImpl->mesh.get();
}
const NavMeshBuildStats& NavigationWorld::lastBuildStats() const {
    return mImpl->stats;
}
bool NavigationWorld::lastBuildReused() const {
    return mImpl->reused;
}

std::optional<Vec3> NavigationWorld::samplePosition(const Vec3& point, float maxDistance,
                                                    NavAreaMask areas) {
    mImpl->ensureMesh();
    return mImpl->mesh ? mImpl->mesh->samplePosition(point, maxDistance, areas) : std::nullopt;
}

std::vector<Vec3> NavigationWorld::findPath(const Vec3& from, const Vec3& to, PathStatus* status,
                                            NavAreaMask areas) {
    mImpl->ensureMesh();
    if (mImpl->mesh) return mImpl->mesh->findPath(from, to, status, areas);
    if (status) *status = PathStatus::Invalid;
    return {};
}

NavRaycastHit NavigationWorld::raycast(const Vec3& from, const Vec3& to, NavAreaMask areas) {
    mImpl->ensureMesh();
    if (mImpl->mesh) return mImpl->mesh->raycast(from, to, areas);
    // Without a mesh the ray counts as blocked at its start, so callers don't take the way as
    // free.
    NavRaycastHit blocked;
    blocked.hit = true;
    blocked.position = from;
    return blocked;
}
void NavigationWorld::animate(World&, float dt) {
    update(dt);
}

void NavigationWorld::sceneLoaded(World& world) {
    mImpl->buildFromWorld(world);
}

void NavigationWorld::sceneUnloading(World&) {
    mImpl->dropMesh();
    mImpl->due = true;
}
}  // namespace engine::nav
