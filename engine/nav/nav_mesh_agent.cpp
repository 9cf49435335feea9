/*
 * Holds an agent's settings and passes its commands to the NavigationWorld, which does the moving
 * and writes the path state back as a friend. The link `mNav` is set from onEnable to onDisable
 * and decides what a call does: settings are stored either way, while destinations and warps need
 * it. Bad values are logged and leave the old ones in place.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"

namespace engine::nav {

void NavMeshAgent::refuse(const char* what, float value) {
    world().log().warn("NavMeshAgent on {}: {} {} refused", gameObject().name(), what, value);
}

// Without a link the new value simply rests in its field; onEnable later hands over the whole
// agent.
void NavMeshAgent::pushParameters() {
    if (mNav) mNav->agentParametersChanged(*this);
}

void NavMeshAgent::setSpeed(float v) {
    // NaN passes `v < 0` as false, so it needs the finite test. Zero is allowed.
    if (!std::isfinite(v) || v < 0) {
        refuse("speed", v);
        return;
    }
    mSpeed = v;
    pushParameters();
}

void NavMeshAgent::setAcceleration(float v) {
    if (!std::isfinite(v) || v < 0) {
        refuse("acceleration", v);
        return;
    }
    mAcceleration = v;
    pushParameters();
}

void NavMeshAgent::setAngularSpeed(float v) {
    if (!std::isfinite(v) || v < 0) {
        refuse("angular speed", v);
        return;
    }
    // Stored without pushParameters, so the NavigationWorld gets no call about the change;
    // stopping distance and base offset work likewise.
    mAngularSpeed = v;
}

void NavMeshAgent::setStoppingDistance(float v) {
    if (!std::isfinite(v) || v < 0) {
        refuse("stopping distance", v);
        return;
    }
    mStoppingDistance = v;
}

void NavMeshAgent::setRadius(float v) {
    // Zero is refused here and for height, unlike speed: an agent needs a real size.
    if (!std::isfinite(v) || v <= 0) {
        refuse("radius", v);
        return;
    }
    mRadius = v;
    pushParameters();
}

void NavMeshAgent::setHeight(float v) {
    if (!std::isfinite(v) || v <= 0) {
        refuse("height", v);
        return;
    }
    mHeight = v;
    pushParameters();
}

void NavMeshAgent::setBaseOffset(float v) {
    // Negative offsets are allowed and put the origin below the surface.
    if (!std::isfinite(v)) {
        refuse("base offset", v);
        return;
    }
    mBaseOffset = v;
}

void NavMeshAgent::setAreaMask(NavAreaMask areas) {
    // A mask of 0 matches no polygon, so the agent could never be placed or find a path.
    if (areas == 0) {
        world().log().warn("NavMeshAgent on {}: an empty area mask is refused",
                           gameObject().name());
        return;
    }
    mAreaMask = areas;
    pushParameters();
}

bool NavMeshAgent::setDestination(const Vec3& target) {
    // The target is not remembered, so it must be set again after enabling.
    if (!mNav) {
        world().log().warn("NavMeshAgent on {} is not enabled; destination ignored",
                           gameObject().name());
        return false;
    }
    return mNav->agentSetDestination(*this, target);
}

void NavMeshAgent::setIsStopped(bool stopped) {
    if (mStopped == stopped) return;
    // Stored before the call, which passes only the agent and not the new flag. Set while
    // disabled, it just stays in the field.
    mStopped = stopped;
    if (mNav) mNav->agentSetStopped(*this);
}

bool NavMeshAgent::warp(const Vec3& position) {
    return mNav && mNav->agentWarp(*this, position);
}

void NavMeshAgent::resetPath() {
    // Without a link only the flag is cleared; `mDestination` keeps its last value.
    if (mNav)
        mNav->agentResetPath(*this);
    else
        mHasDestination = false;
}

void NavMeshAgent::onEnable() {
    mNav = &world().ensureSystem<NavigationWorld>();
    mNav->attachAgent(*this);
}

void NavMeshAgent::onDisable() {
    // A repeated call does nothing. Otherwise the path is dropped while the agent is still
    // attached, and the pointer is cleared last because both calls go through it.
    if (!mNav) return;
    mNav->agentResetPath(*this);
    mNav->detachAgent(*this);
    mNav = nullptr;
}

}  // namespace engine::nav
