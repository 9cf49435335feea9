#include "engine/nav/navigation_world.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/world.h"
#include "engine/nav/collider_geometry.h"
#include "engine/nav/detour_types.h"
#include "engine/nav/nav_mesh_agent.h"

namespace engine::nav {

namespace {

// An agent is there once this close to its stopping distance.
constexpr float kArriveSlack = 0.05f;
// Tile sets of this many recent contents are kept for reuse.
constexpr std::size_t kCachedBuilds = 4;
// Slower than this, an agent keeps its heading.
constexpr float kTurnMinSpeed = 0.1f;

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

struct NavigationWorld::Impl {
    explicit Impl(World& w) : world(w) {}

    World& world;
    NavigationSettings settings;
    std::vector<GeometrySource> sources;
    std::unique_ptr<NavMesh> mesh;
    // A build is owed before the mesh is next needed.
    bool due = true;
    NavMeshBuildStats stats;
    bool reused = false;
    struct Cached {
        std::uint64_t key;
        std::shared_ptr<const NavMesh::Data> data;
    };
    std::vector<Cached> cache;

    DetourCrowdPtr crowd;
    int capacity = 0;
    float crowdRadius = 0;
    // Enabled agents in the order they were enabled, which is the order they are stepped.
    std::vector<NavMeshAgent*> agents;

    void ensureMesh() {
        if (due) buildFromWorld(world);
    }

    bool buildFromWorld(World& w);
    bool buildFrom(const NavMeshGeometry& geometry);
    bool install(std::shared_ptr<const NavMesh::Data> data);
    void dropMesh();
    void makeCrowd(int newCapacity, float newRadius);
    std::optional<Vec3> nearestOnMesh(const Vec3& at, float reach, dtPolyRef* ref) const;
    bool place(NavMeshAgent& agent, const Vec3& at);
    void unplace(NavMeshAgent& agent);
    void request(NavMeshAgent& agent);
    void writeObject(NavMeshAgent& agent, const Vec3& meshPosition);
    dtCrowdAgentParams params(const NavMeshAgent& agent) const;
    void beforeStep(NavMeshAgent& agent);
    void afterStep(NavMeshAgent& agent, float dt);
};

// ---- building ----

bool NavigationWorld::Impl::buildFromWorld(World& w) {
    NavMeshGeometry geometry;
    gatherStaticColliders(w, settings.geometryLayers, geometry);
    for (const auto& source : sources)
        source(w, geometry);
    return buildFrom(geometry);
}

bool NavigationWorld::Impl::buildFrom(const NavMeshGeometry& geometry) {
    due = false;
    reused = false;
    const std::uint64_t key = mix(geometry.contentHash(), settingsKey(settings.mesh));
    std::shared_ptr<const NavMesh::Data> data;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->key == key) {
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
            dropMesh();
            if (geometry.empty())
                world.log().info("Navigation mesh not built: {}", builder.lastError());
            else
                world.log().warn("Navigation mesh not built: {}", builder.lastError());
            return false;
        }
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
    makeCrowd(std::max(capacity, settings.initialAgentCapacity), crowdRadius);
    return true;
}

void NavigationWorld::Impl::dropMesh() {
    for (NavMeshAgent* a : agents)
        a->mCrowdIndex = -1;
    crowd.reset();
    mesh.reset();
}

// ---- the crowd ----

void NavigationWorld::Impl::makeCrowd(int newCapacity, float newRadius) {
    if (!mesh) return;
    newCapacity = std::max({newCapacity, static_cast<int>(agents.size()), 1});
    newRadius = std::max(newRadius, mesh->settings().agentRadius);
    for (const NavMeshAgent* a : agents)
        newRadius = std::max(newRadius, a->mRadius);

    // Where everyone stands now, to put them back in the new crowd.
    std::vector<Vec3> at;
    at.reserve(agents.size());
    for (NavMeshAgent* a : agents)
        at.push_back(crowd && a->mCrowdIndex >= 0
                         ? fromDetour(crowd->getAgent(a->mCrowdIndex)->npos)
                         : a->transform().position() - Vec3(0, a->mBaseOffset, 0));

    crowd.reset(dtAllocCrowd());
    capacity = newCapacity;
    crowdRadius = newRadius;
    if (!crowd || !crowd->init(capacity, crowdRadius, mesh->impl().mesh.get())) {
        crowd.reset();
        for (NavMeshAgent* a : agents)
            a->mCrowdIndex = -1;
        world.log().error("Navigation crowd could not start for {} agents", capacity);
        return;
    }
    crowd->getEditableFilter(0)->setIncludeFlags(kWalkableFlag);
    crowd->getEditableFilter(0)->setExcludeFlags(0);
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &avoid);

    for (std::size_t i = 0; i < agents.size(); ++i) {
        NavMeshAgent& a = *agents[i];
        a.mCrowdIndex = -1;
        if (place(a, at[i]) && a.mHasDestination && !a.mArrived && !a.mStopped) request(a);
    }
}

std::optional<Vec3> NavigationWorld::Impl::nearestOnMesh(const Vec3& at, float reach,
                                                         dtPolyRef* ref) const {
    if (!mesh || !std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z))
        return std::nullopt;
    const Vec3 extents(reach, reach, reach);
    Vec3 nearest(0.0f);
    *ref = 0;
    const auto& m = mesh->impl();
    m.query->findNearestPoly(toDetour(at), toDetour(extents), &m.filter, ref, &nearest.x);
    if (!*ref) return std::nullopt;
    return nearest;
}

dtCrowdAgentParams NavigationWorld::Impl::params(const NavMeshAgent& a) const {
    dtCrowdAgentParams p{};
    p.radius = a.mRadius;
    p.height = a.mHeight;
    p.maxAcceleration = a.mAcceleration;
    p.maxSpeed = a.mSpeed;
    p.collisionQueryRange = a.mRadius * 12.0f;
    p.pathOptimizationRange = a.mRadius * 30.0f;
    // No separation steering: it pushes from the whole query range, so agents near others
    // would hover short of their goals. Avoidance and overlap resolution keep them apart.
    p.separationWeight = 0.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
}

bool NavigationWorld::Impl::place(NavMeshAgent& a, const Vec3& at) {
    a.mCrowdIndex = -1;
    if (!crowd) return false;
    dtPolyRef ref = 0;
    const auto onMesh = nearestOnMesh(at, settings.placementDistance, &ref);
    if (!onMesh) {
        // Remember where it was refused, so it is tried again only once it has been moved.
        a.mWritten = a.transform().position();
        return false;
    }
    const dtCrowdAgentParams p = params(a);
    a.mCrowdIndex = crowd->addAgent(toDetour(*onMesh), &p);
    if (a.mCrowdIndex < 0) return false;
    writeObject(a, *onMesh);
    return true;
}

void NavigationWorld::Impl::unplace(NavMeshAgent& a) {
    if (crowd && a.mCrowdIndex >= 0) crowd->removeAgent(a.mCrowdIndex);
    a.mCrowdIndex = -1;
    a.mVelocity = Vec3(0.0f);
}

void NavigationWorld::Impl::request(NavMeshAgent& a) {
    dtPolyRef ref = 0;
    const auto target = nearestOnMesh(a.mDestination, 0.1f, &ref);
    if (target && crowd->requestMoveTarget(a.mCrowdIndex, ref, toDetour(*target))) {
        a.mPathPending = true;
        a.mPathKnown = false;
        a.mRemaining = std::numeric_limits<float>::infinity();
    }
}

void NavigationWorld::Impl::writeObject(NavMeshAgent& a, const Vec3& meshPosition) {
    if (!a.mUpdatePosition) return;
    const Vec3 p = meshPosition + Vec3(0, a.mBaseOffset, 0);
    a.transform().setPosition(p);
    a.mWritten = p;
}

// Before the crowd step: notice objects moved by someone else, and brake ahead of the stop.
void NavigationWorld::Impl::beforeStep(NavMeshAgent& a) {
    if (a.mUpdatePosition) {
        const Vec3 p = a.transform().position();
        const Vec3 d = p - a.mWritten;
        if (glm::dot(d, d) > 1e-6f) {
            if (a.mCrowdIndex >= 0) crowd->removeAgent(a.mCrowdIndex);
            a.mArrived = false;
            if (place(a, p - Vec3(0, a.mBaseOffset, 0)) && a.mHasDestination && !a.mStopped)
                request(a);
        }
    }
    if (a.mCrowdIndex < 0) return;
    dtCrowdAgent* ag = crowd->getEditableAgent(a.mCrowdIndex);
    float allowed = a.mSpeed;
    if (a.mHasDestination && !a.mStopped && !a.mArrived &&
        ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
        (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        const float left = std::max(0.0f, a.mRemaining - a.mStoppingDistance);
        allowed = std::min(allowed, std::sqrt(2.0f * a.mAcceleration * left));
    }
    ag->params.maxSpeed = allowed;
}

// After the crowd step: read the agent back, see whether it has arrived, move its object.
void NavigationWorld::Impl::afterStep(NavMeshAgent& a, float dt) {
    if (a.mCrowdIndex < 0) return;
    const dtCrowdAgent* ag = crowd->getAgent(a.mCrowdIndex);
    const Vec3 pos = fromDetour(ag->npos);
    a.mVelocity = fromDetour(ag->vel);

    if (a.mHasDestination && !a.mStopped && !a.mArrived) {
        switch (ag->targetState) {
            case DT_CROWDAGENT_TARGET_VALID: {
                a.mPathPending = false;
                a.mPathKnown = true;
                float left = 0;
                Vec3 from = pos;
                for (int i = 0; i < ag->ncorners; ++i) {
                    const Vec3 corner = fromDetour(ag->cornerVerts + i * 3);
                    left += glm::distance(from, corner);
                    from = corner;
                }
                if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
                    left += glm::distance(from, fromDetour(ag->corridor.getTarget()));
                a.mRemaining = left;
                if (left <= a.mStoppingDistance + kArriveSlack) {
                    a.mArrived = true;
                    const float zero[3] = {0, 0, 0};
                    crowd->requestMoveVelocity(a.mCrowdIndex, zero);
                }
                break;
            }
            case DT_CROWDAGENT_TARGET_FAILED:
            case DT_CROWDAGENT_TARGET_NONE:
                a.mPathPending = false;
                a.mPathKnown = false;
                a.mRemaining = std::numeric_limits<float>::infinity();
                break;
            default:  // still searching
                break;
        }
    }
    if (a.mArrived) {
        a.mRemaining = glm::distance(pos, a.mDestination);
        // Shoved well off its goal by the crowd: walk back.
        if (!a.mStopped && a.mRemaining > a.mStoppingDistance + kArriveSlack + a.mRadius * 0.5f) {
            a.mArrived = false;
            request(a);
        }
    }

    writeObject(a, pos);
    if (a.mUpdateRotation && a.mAngularSpeed > 0) {
        const Vec3 flat(a.mVelocity.x, 0, a.mVelocity.z);
        if (glm::dot(flat, flat) > kTurnMinSpeed * kTurnMinSpeed) {
            Transform& t = a.transform();
            const Quat current = t.rotation();
            const Quat wanted = lookRotation(glm::normalize(flat), axis::up);
            const float angle = angleBetween(current, wanted);
            const float step = a.mAngularSpeed * dt;
            t.setRotation(angle <= step ? wanted : glm::slerp(current, wanted, step / angle));
        }
    }
}

// ---- the system ----

NavigationWorld::NavigationWorld(World& world) : mImpl(std::make_unique<Impl>(world)) {}

NavigationWorld::~NavigationWorld() {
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
    if (source) mImpl->sources.push_back(std::move(source));
    mImpl->due = true;
}

bool NavigationWorld::build(World& world) {
    return mImpl->buildFromWorld(world);
}
bool NavigationWorld::build(const NavMeshGeometry& geometry) {
    return mImpl->buildFrom(geometry);
}

NavMeshGeometry NavigationWorld::gatherGeometry(World& world) const {
    NavMeshGeometry geometry;
    gatherStaticColliders(world, mImpl->settings.geometryLayers, geometry);
    for (const auto& source : mImpl->sources)
        source(world, geometry);
    return geometry;
}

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

std::optional<Vec3> NavigationWorld::samplePosition(const Vec3& point, float maxDistance) {
    mImpl->ensureMesh();
    return mImpl->mesh ? mImpl->mesh->samplePosition(point, maxDistance) : std::nullopt;
}

std::vector<Vec3> NavigationWorld::findPath(const Vec3& from, const Vec3& to, PathStatus* status) {
    mImpl->ensureMesh();
    if (mImpl->mesh) return mImpl->mesh->findPath(from, to, status);
    if (status) *status = PathStatus::Invalid;
    return {};
}

NavRaycastHit NavigationWorld::raycast(const Vec3& from, const Vec3& to) {
    mImpl->ensureMesh();
    if (mImpl->mesh) return mImpl->mesh->raycast(from, to);
    NavRaycastHit blocked;
    blocked.hit = true;
    blocked.position = from;
    return blocked;
}

void NavigationWorld::update(float dt) {
    Impl& m = *mImpl;
    if (m.agents.empty() || !(dt > 0)) return;
    m.ensureMesh();
    if (!m.crowd) return;
    for (NavMeshAgent* a : m.agents)
        m.beforeStep(*a);
    m.crowd->update(dt, nullptr);
    for (NavMeshAgent* a : m.agents)
        m.afterStep(*a, dt);
}

int NavigationWorld::agentCount() const {
    return static_cast<int>(mImpl->agents.size());
}

int NavigationWorld::agentsOnMesh() const {
    return static_cast<int>(
        std::count_if(mImpl->agents.begin(), mImpl->agents.end(),
                      [](const NavMeshAgent* a) { return a->mCrowdIndex >= 0; }));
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

// ---- what agents ask ----

void NavigationWorld::attachAgent(NavMeshAgent& a) {
    Impl& m = *mImpl;
    m.agents.push_back(&a);
    a.mCrowdIndex = -1;
    if (!m.crowd) return;
    if (static_cast<int>(m.agents.size()) > m.capacity || a.mRadius > m.crowdRadius) {
        // makeCrowd places everyone, this agent too.
        m.makeCrowd(std::max(m.capacity * 2, static_cast<int>(m.agents.size())), a.mRadius);
    } else {
        m.place(a, a.transform().position() - Vec3(0, a.mBaseOffset, 0));
    }
    if (a.mCrowdIndex < 0)
        m.world.log().warn("NavMeshAgent on {} is not near the navigation mesh",
                           a.gameObject().name());
}

void NavigationWorld::detachAgent(NavMeshAgent& a) {
    Impl& m = *mImpl;
    m.unplace(a);
    m.agents.erase(std::remove(m.agents.begin(), m.agents.end(), &a), m.agents.end());
}

bool NavigationWorld::agentSetDestination(NavMeshAgent& a, const Vec3& target) {
    Impl& m = *mImpl;
    m.ensureMesh();
    if (a.mCrowdIndex < 0) {
        m.world.log().warn("NavMeshAgent on {} is not on a navigation mesh; destination ignored",
                           a.gameObject().name());
        return false;
    }
    dtPolyRef ref = 0;
    const auto onMesh = m.nearestOnMesh(target, m.settings.placementDistance, &ref);
    if (!onMesh) return false;
    a.mDestination = *onMesh;
    a.mHasDestination = true;
    a.mArrived = false;
    a.mPathKnown = false;
    a.mPathPending = true;
    a.mRemaining = std::numeric_limits<float>::infinity();
    if (!a.mStopped) m.crowd->requestMoveTarget(a.mCrowdIndex, ref, toDetour(*onMesh));
    return true;
}

void NavigationWorld::agentSetStopped(NavMeshAgent& a) {
    Impl& m = *mImpl;
    if (a.mCrowdIndex < 0) return;
    if (a.mStopped) {
        const float zero[3] = {0, 0, 0};
        m.crowd->requestMoveVelocity(a.mCrowdIndex, zero);
    } else if (a.mHasDestination && !a.mArrived) {
        m.request(a);
    }
}

bool NavigationWorld::agentWarp(NavMeshAgent& a, const Vec3& position) {
    Impl& m = *mImpl;
    m.ensureMesh();
    if (!m.crowd) return false;
    dtPolyRef ref = 0;
    if (!m.nearestOnMesh(position, m.settings.placementDistance, &ref)) return false;
    agentResetPath(a);
    m.unplace(a);
    return m.place(a, position);
}

void NavigationWorld::agentResetPath(NavMeshAgent& a) {
    a.mHasDestination = false;
    a.mArrived = false;
    a.mPathKnown = false;
    a.mPathPending = false;
    a.mRemaining = std::numeric_limits<float>::infinity();
    if (mImpl->crowd && a.mCrowdIndex >= 0) mImpl->crowd->resetMoveTarget(a.mCrowdIndex);
}

void NavigationWorld::agentParametersChanged(NavMeshAgent& a) {
    Impl& m = *mImpl;
    if (!m.crowd || a.mCrowdIndex < 0) return;
    if (a.mRadius > m.crowdRadius) {
        m.makeCrowd(m.capacity, a.mRadius);
        return;
    }
    const dtCrowdAgentParams p = m.params(a);
    m.crowd->updateAgentParameters(a.mCrowdIndex, &p);
}

}  // namespace engine::nav
