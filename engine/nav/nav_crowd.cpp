// The crowd of a NavigationWorld: placing agents on the mesh, stepping DetourCrowd once a
// frame, and what agents ask of it.
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_world.h"
#include "engine/nav/navigation_world_impl.h"

namespace engine::nav {

namespace {

// An agent is there once this close to its stopping distance.
constexpr float kArriveSlack = 0.05f;
// Slower than this, an agent keeps its heading.
constexpr float kTurnMinSpeed = 0.1f;

}  // namespace

// ---- the crowd ----

void NavigationWorld::Impl::makeCrowd(int newCapacity, float newRadius) {
    // A Detour crowd has its agent count and largest radius fixed at init, so growing either means
    // building a new one and moving everyone over. The requested sizes are raised to fit the
    // agents already attached, and capacity is at least 1.
    if (!mesh) return;
    newCapacity = std::max({newCapacity, static_cast<int>(agents.size()), 1});
    newRadius = std::max(newRadius, mesh->settings().agentRadius);
    for (const NavMeshAgent* a : agents)
        newRadius = std::max(newRadius, a->mRadius);

    // Where everyone stands now, to put them back in the new crowd.
    std::vector<Vec3> at;
    // Must be read before the old crowd is freed, because the indices point into it. Agents
    // without a place there use their object's position, lowered by the base offset to mesh
    // height.
    at.reserve(agents.size());
    for (NavMeshAgent* a : agents)
        at.push_back(crowd && a->mCrowdIndex >= 0
                         ? fromDetour(crowd->getAgent(a->mCrowdIndex)->npos)
                         : a->transform().position() - Vec3(0, a->mBaseOffset, 0));

    crowd.reset(dtAllocCrowd());
    capacity = newCapacity;
    crowdRadius = newRadius;
    // The crowd keeps a plain pointer to the Detour mesh, so the mesh has to outlive it.
    if (!crowd || !crowd->init(capacity, crowdRadius, mesh->impl().mesh.get())) {
        // With no crowd, no agent may keep an index: other methods take an index of 0 or more as
        // proof that the crowd exists.
        crowd.reset();
        for (NavMeshAgent* a : agents)
            a->mCrowdIndex = -1;
        world.log().error("Navigation crowd could not start for {} agents", capacity);
        return;
    }
    // A new crowd starts with default filters. Each mask goes back to its old position, since
    // agents refer to filters by index.
    for (std::size_t i = 0; i < filterMasks.size(); ++i) {
        crowd->getEditableFilter(static_cast<int>(i))->setIncludeFlags(filterMasks[i]);
        crowd->getEditableFilter(static_cast<int>(i))->setExcludeFlags(0);
    }
    // Slot 0 is the one params() gives every agent, so this tunes the whole crowd. Starting from a
    // copy keeps the fields not set here.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &avoid);

    // Agents lose their targets with the old crowd. Those still on their way ask again; arrived
    // and stopped ones only need their place back.
    for (std::size_t i = 0; i < agents.size(); ++i) {
        NavMeshAgent& a = *agents[i];
        a.mCrowdIndex = -1;
        if (place(a, at[i]) && a.mHasDestination && !a.mArrived && !a.mStopped) request(a);
    }
}

// Gives each distinct area mask one filter index and reuses it for agents with the same mask.
// Indices are never freed. Once Detour's slots are full, further masks share filter 0, and the
// warning is logged only once.
int NavigationWorld::Impl::filterFor(NavAreaMask areas) {
    for (std::size_t i = 0; i < filterMasks.size(); ++i)
        if (filterMasks[i] == areas) return static_cast<int>(i);
    if (filterMasks.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        if (!warnedFilters)
            world.log().warn("Navigation: more than {} area masks; the rest walk everywhere",
                             DT_CROWD_MAX_QUERY_FILTER_TYPE);
        warnedFilters = true;
        return 0;
    }
    filterMasks.push_back(areas);
    const int index = static_cast<int>(filterMasks.size() - 1);
    // Without a crowd the mask is just remembered, and makeCrowd installs it later.
    if (crowd) {
        crowd->getEditableFilter(index)->setIncludeFlags(areas);
        crowd->getEditableFilter(index)->setExcludeFlags(0);
    }
    return index;
}

// Searches a box reaching `reach` to each side of the point, so 0.1 means a box 0.2 wide. `ref`
// must not be null, and it is left untouched when there is no mesh or the point is not finite.
std::optional<Vec3> NavigationWorld::Impl::nearestOnMesh(const Vec3& at, float reach,
                                                         dtPolyRef* ref, NavAreaMask areas) const {
    if (!mesh || !std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z))
        return std::nullopt;
    const Vec3 extents(reach, reach, reach);
    Vec3 nearest(0.0f);
    *ref = 0;
    const auto& m = mesh->impl();
    dtQueryFilter filter;
    // Polygon flags hold the area bit, so the mask works directly as include flags.
    filter.setIncludeFlags(areas);
    filter.setExcludeFlags(0);
    m.query->findNearestPoly(toDetour(at), toDetour(extents), &filter, ref, &nearest.x);
    // Detour reports success even when the box holds no polygon, so the reference, not the status,
    // tells whether something was found.
    if (!*ref) return std::nullopt;
    return nearest;
}

dtCrowdAgentParams NavigationWorld::Impl::params(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = a.mRadius;
    p.height = a.mHeight;
    p.maxAcceleration = a.mAcceleration;
    p.maxSpeed = a.mSpeed;
    // Both ranges grow with the agent: a radius of 0.5 looks for neighbours within 6 and optimises
    // its path within 15.
    p.collisionQueryRange = a.mRadius * 12.0f;
    p.pathOptimizationRange = a.mRadius * 30.0f;
    // No separation steering: it pushes from the whole query range, so agents near others
    // would hover short of their goals. Avoidance and overlap resolution keep them apart.
    p.separationWeight = 0.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = static_cast<unsigned char>(filterFor(a.mAreaMask));
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
}

// Adds the agent to the crowd at the nearest mesh point and snaps its object there. A previous
// crowd slot must be removed first, because the index is overwritten at once. On failure the index
// stays -1, which means off the mesh.
bool NavigationWorld::Impl::place(NavMeshAgent& a, const Vec3& at) {
    a.mCrowdIndex = -1;
    if (!crowd) return false;
    dtPolyRef ref = 0;
    const auto onMesh = nearestOnMesh(at, settings.placementDistance, &ref, a.mAreaMask);
    if (!onMesh) {
        // Remember where it was refused, so it is tried again only once it has been moved.
        a.mWritten = a.transform().position();
        return false;
    }
    const dtCrowdAgentParams p = params(a);
    a.mCrowdIndex = crowd->addAgent(toDetour(*onMesh), &p);
    // Detour returns -1 when the crowd is full.
    if (a.mCrowdIndex < 0) return false;
    writeObject(a, *onMesh);
    return true;
}

void NavigationWorld::Impl::unplace(NavMeshAgent& a) {
    if (crowd && a.mCrowdIndex >= 0) crowd->removeAgent(a.mCrowdIndex);
    a.mCrowdIndex = -1;
    a.mVelocity = Vec3(0.0f);
}

// Needs an agent that is in the crowd. The destination was already snapped to the mesh when set,
// so a short reach is enough, but the polygon is looked up afresh because its reference is not
// stored. If the lookup or the request fails, the path state stays unchanged.
void NavigationWorld::Impl::request(NavMeshAgent& a) {
    dtPolyRef ref = 0;
    const auto target = nearestOnMesh(a.mDestination, 0.1f, &ref, a.mAreaMask);
    if (target && crowd->requestMoveTarget(a.mCrowdIndex, ref, toDetour(*target))) {
        a.mPathPending = true;
        a.mPathKnown = false;
        a.mRemaining = std::numeric_limits<float>::infinity();
    }
}

void NavigationWorld::Impl::writeObject(NavMeshAgent& a, const Vec3& meshPosition) {
    // The position written is remembered so that beforeStep can tell a move made by someone else
    // from the crowd's own. With a mesh height of 2 and a base offset of 1, the object goes to 3.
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
        // A squared distance: moves up to 0.001 units are taken as rounding, anything longer as a
        // move from outside.
        if (glm::dot(d, d) > 1e-6f) {
            // The old slot has to go before place() overwrites the index, or it would stay
            // occupied in the crowd.
            if (a.mCrowdIndex >= 0) crowd->removeAgent(a.mCrowdIndex);
            // An agent moved away from its goal is no longer there, so it sets out for the same
            // destination again.
            a.mArrived = false;
            if (place(a, p - Vec3(0, a.mBaseOffset, 0)) && a.mHasDestination && !a.mStopped)
                request(a);
        }
    }
    if (a.mCrowdIndex < 0) return;
    dtCrowdAgent* ag = crowd->getEditableAgent(a.mCrowdIndex);
    // Starts from full speed each frame, so a braking limit from an earlier frame does not linger.
    float allowed = a.mSpeed;
    if (a.mHasDestination && !a.mStopped && !a.mArrived &&
        ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
        (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        // The speed from which the agent can still stop in the distance left, v = sqrt(2ad): with
        // acceleration 8 and 1 unit to go it is 4. The distance comes from the previous afterStep,
        // and braking begins only once the path's end is among the known corners.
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
                // Adds up the legs from the agent through the corners ahead: 3 to the first and 4
                // to the second make 7.
                float left = 0;
                Vec3 from = pos;
                for (int i = 0; i < ag->ncorners; ++i) {
                    const Vec3 corner = fromDetour(ag->cornerVerts + i * 3);
                    left += glm::distance(from, corner);
                    from = corner;
                }
                // Detour keeps only the next few corners. If the end is not among them, the rest
                // is taken as a straight line, so the result is an estimate.
                if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
                    left += glm::distance(from, fromDetour(ag->corridor.getTarget()));
                a.mRemaining = left;
                if (left <= a.mStoppingDistance + kArriveSlack) {
                    a.mArrived = true;
                    const float zero[3] = {0, 0, 0};
                    // A zero velocity request replaces the move target, so the crowd slows the
                    // agent down instead of steering it on. From then on mArrived keeps this
                    // switch from running.
                    crowd->requestMoveVelocity(a.mCrowdIndex, zero);
                }
                break;
            }
            // The destination is kept, but no path leads there now, so the distance left is
            // unknown and reads as infinite.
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
        // After arrival the crowd has no target and its corners say nothing about the goal, so the
        // straight distance is used.
        a.mRemaining = glm::distance(pos, a.mDestination);
        // Shoved well off its goal by the crowd: walk back.
        if (!a.mStopped && a.mRemaining > a.mStoppingDistance + kArriveSlack + a.mRadius * 0.5f) {
            // The limit is wider than the one for arriving, so small pushes do not start the agent
            // again. Stopping distance 1 and radius 0.5 arrive at 1.05 but leave only beyond 1.3.
            a.mArrived = false;
            request(a);
        }
    }

    writeObject(a, pos);
    if (a.mUpdateRotation && a.mAngularSpeed > 0) {
        // Only horizontal motion turns the agent, so it stays upright on slopes. The speed test
        // also keeps a zero vector out of normalize.
        const Vec3 flat(a.mVelocity.x, 0, a.mVelocity.z);
        if (glm::dot(flat, flat) > kTurnMinSpeed * kTurnMinSpeed) {
            Transform& t = a.transform();
            const Quat current = t.rotation();
            const Quat wanted = lookRotation(glm::normalize(flat), axis::up);
            const float angle = angleBetween(current, wanted);
            const float step = a.mAngularSpeed * dt;
            // Turns by at most this frame's step: an angle of 1 with a step of 0.25 goes a quarter
            // of the way. Angles within the step, 0 included, snap to the wanted heading, so the
            // division never sees 0.
            t.setRotation(angle <= step ? wanted : glm::slerp(current, wanted, step / angle));
        }
    }
}
void NavigationWorld::update(float dt) {
    Impl& m = *mImpl;
    // Written as a negation so that a NaN time step is turned away along with zero and negative
    // ones.
    if (m.agents.empty() || !(dt > 0)) return;
    m.ensureMesh();
    if (!m.crowd) return;
    // All agents are prepared before the single crowd step and read back after it, since the step
    // moves them together and each avoids the others.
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
// ---- what agents ask ----

void NavigationWorld::attachAgent(NavMeshAgent& a) {
    Impl& m = *mImpl;
    // Listed before any rebuild, so that makeCrowd counts and places this agent as well. Without a
    // crowd it waits in the list until one is made.
    m.agents.push_back(&a);
    a.mCrowdIndex = -1;
    if (!m.crowd) return;
    // Doubling keeps rebuilds rare as agents arrive: the 17th agent in a crowd for 16 makes room
    // for 32. A radius above the crowd's limit forces a rebuild even when there is room.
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
    // The list holds plain pointers that update() follows, so an agent must be detached before it
    // is destroyed.
    m.unplace(a);
    m.agents.erase(std::remove(m.agents.begin(), m.agents.end(), &a), m.agents.end());
}

bool NavigationWorld::agentSetDestination(NavMeshAgent& a, const Vec3& target) {
    Impl& m = *mImpl;
    m.ensureMesh();
    // Past this check the crowd is known to exist, since an index is only held while there is one.
    if (a.mCrowdIndex < 0) {
        m.world.log().warn("NavMeshAgent on {} is not on a navigation mesh; destination ignored",
                           a.gameObject().name());
        return false;
    }
    dtPolyRef ref = 0;
    const auto onMesh = m.nearestOnMesh(target, m.settings.placementDistance, &ref, a.mAreaMask);
    // A target too far from the mesh changes nothing; the agent keeps its earlier destination and
    // path.
    if (!onMesh) return false;
    a.mDestination = *onMesh;
    a.mHasDestination = true;
    a.mArrived = false;
    a.mPathKnown = false;
    a.mPathPending = true;
    a.mRemaining = std::numeric_limits<float>::infinity();
    // A stopped agent only remembers the destination, and agentSetStopped requests the path when
    // it is let go.
    if (!a.mStopped) m.crowd->requestMoveTarget(a.mCrowdIndex, ref, toDetour(*onMesh));
    return true;
}

void NavigationWorld::agentSetStopped(NavMeshAgent& a) {
    Impl& m = *mImpl;
    if (a.mCrowdIndex < 0) return;
    // Acts on mStopped as already set by the caller. Stopping replaces the target with zero
    // velocity but keeps the destination, so letting go can ask for the path again.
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
    // Checked before anything is touched, so a failed warp leaves the agent where it was, with its
    // path.
    if (!m.nearestOnMesh(position, m.settings.placementDistance, &ref, a.mAreaMask)) return false;
    // The path is reset while the old index is still valid; unplace() then frees the slot and
    // place() takes a new one. The position is at mesh height, with the base offset added when the
    // object is written.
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
    // An agent outside the crowd needs nothing here, because place() reads its current settings
    // when it joins.
    if (!m.crowd || a.mCrowdIndex < 0) return;
    // The crowd was sized for a largest radius, so a bigger agent needs a rebuild, which also
    // applies its other parameters.
    if (a.mRadius > m.crowdRadius) {
        m.makeCrowd(m.capacity, a.mRadius);
        return;
    }
    const dtCrowdAgentParams p = m.params(a);
    m.crowd->updateAgentParameters(a.mCrowdIndex, &p);
}
}  // namespace engine::nav
