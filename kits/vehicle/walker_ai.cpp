#include "kits/vehicle/walker_ai.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_world.h"

namespace kits::vehicle {

using namespace engine;

namespace {
// A place that cannot be reached is tried again after this long.
constexpr float kRetrySeconds = 0.5f;
constexpr float kArriveSlack = 0.6f;
}  // namespace

nav::NavMeshAgent* WalkerAI::agent() const {
    return getComponent<nav::NavMeshAgent>();
}

void WalkerAI::onStart() {
    mHome = transform().position();
    if (nav::NavMeshAgent* a = agent()) a->setSpeed(walkSpeed);
    walkOn();
}

bool WalkerAI::arrived(const nav::NavMeshAgent& a) const {
    if (!mHasGoal) return true;
    if (a.pathPending()) return false;
    if (!a.hasPath()) return true;
    return a.remainingDistance() <= a.stoppingDistance() + kArriveSlack;
}

bool WalkerAI::headFor(const Vec3& target) {
    nav::NavMeshAgent* a = agent();
    if (!a) return false;
    mHasGoal = a->setDestination(target);
    if (mHasGoal) mGoal = a->destination();
    return mHasGoal;
}

void WalkerAI::walkOn() {
    if (!points.empty()) {
        mIndex = (mIndex + 1) % static_cast<int>(points.size());
        if (!headFor(points[static_cast<std::size_t>(mIndex)])) mRetry = kRetrySeconds;
        return;
    }
    const Vec2 r = world().random().insideUnitCircle() * wanderRadius;
    Vec3 target = mHome + Vec3(r.x, 0, r.y);
    if (auto* navWorld = world().system<nav::NavigationWorld>())
        if (auto p = navWorld->samplePosition(target, wanderRadius)) target = *p;
    if (!headFor(target)) mRetry = kRetrySeconds;
}

void WalkerAI::hit(const Vec3& from) {
    nav::NavMeshAgent* a = agent();
    if (!a) return;
    mThreat = from;
    mFleeing = true;
    mFleeLeft = fleeTime;
    a->setSpeed(runSpeed);
    a->setIsStopped(false);
    runFrom(from);
}

void WalkerAI::runFrom(const Vec3& from) {
    Vec3 away = transform().position() - from;
    away.y = 0;
    if (glm::dot(away, away) < 1e-4f) {
        const Vec2 r = world().random().insideUnitCircle();
        away = Vec3(r.x, 0, r.y);
    }
    if (glm::dot(away, away) < 1e-6f) away = transform().forward();
    away = glm::normalize(away);
    headFor(transform().position() + away * fleeDistance);
}

void WalkerAI::onFrame() {
    nav::NavMeshAgent* a = agent();
    if (!a) {
        if (!mWarned)
            world().log().warn("WalkerAI on '{}': no NavMeshAgent to walk with",
                               gameObject().name());
        mWarned = true;
        return;
    }
    const float dt = world().time().deltaTime;
    animate(*a);
    // Held still by someone else (knocked down): it waits.
    if (a->isStopped()) return;
    if (mFleeing) {
        mFleeLeft -= dt;
        if (mFleeLeft > 0) {
            // Still scared: keep running away from the blow.
            if (arrived(*a)) runFrom(mThreat);
            return;
        }
        mFleeing = false;
        a->setSpeed(walkSpeed);
        walkOn();
        return;
    }
    if (mRetry > 0) {
        mRetry -= dt;
        if (mRetry <= 0) walkOn();
        return;
    }
    if (arrived(*a)) walkOn();
}

void WalkerAI::animate(const nav::NavMeshAgent& a) {
    auto* animator = getComponent<anim::Animator>();
    if (!animator || !animator->enabled() || !animator->hasParameter("Speed")) return;
    animator->setFloat("Speed", glm::length(a.velocity()));
}

}  // namespace kits::vehicle
