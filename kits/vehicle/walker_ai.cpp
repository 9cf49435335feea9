/*
 * Walks a NavMeshAgent round a loop of points, or at random about its starting place, and
 * interrupts that for blows and vehicles. Each frame goes by priority: a stopped agent waits, then
 * come dodging, fleeing, the wait before a retry, and last a new goal on arrival. All of them
 * steer through headFor and share one destination, so an interruption replaces the goal and walkOn
 * picks another afterwards. They share the agent's speed too, so a mode that raises it to runSpeed
 * has to restore it.
 */
#include "kits/vehicle/walker_ai.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace kits::vehicle {

using namespace engine;

namespace {
// A place that cannot be reached is tried again after this long.
constexpr float kRetrySeconds = 0.5f;
constexpr float kArriveSlack = 0.6f;
// Vehicles are looked for this often, not every frame.
constexpr float kLookSeconds = 0.2f;
// Time it gives a step back before walking on.
constexpr float kDodgeSeconds = 1.5f;
}  // namespace

nav::NavMeshAgent* WalkerAI::agent() const {
    return getComponent<nav::NavMeshAgent>();
}

void WalkerAI::onStart() {
    // Taken before keepToGround may warp the walker, so wandering centres on where it was placed.
    mHome = transform().position();
    // Room for a crowded kerb's worth of colliders, so looking out for cars takes no memory.
    mNear.reserve(64);
    if (nav::NavMeshAgent* a = agent()) {
        a->setSpeed(walkSpeed);
        a->setAreaMask(areas);
        keepToGround(*a);
    }
    walkOn();
}

// A missing goal or path counts as arrival, so the walker moves on instead of standing forever.
// The pending test must come before the path test, or a route still being worked out could be
// taken for none.
bool WalkerAI::arrived(const nav::NavMeshAgent& a) const {
    if (!mHasGoal) return true;
    if (a.pathPending()) return false;
    if (!a.hasPath()) return true;
    return a.remainingDistance() <= a.stoppingDistance() + kArriveSlack;
}

bool WalkerAI::headFor(const Vec3& target) {
    nav::NavMeshAgent* a = agent();
    if (!a) return false;
    // A refused destination clears mHasGoal, which makes arrived report true.
    mHasGoal = a->setDestination(target);
    if (mHasGoal) mGoal = a->destination();
    return mHasGoal;
}

void WalkerAI::walkOn() {
    if (!points.empty()) {
        // The index moves before the attempt, so after a refused point the retry goes for the
        // following one. With three points, 2 wraps to 0.
        mIndex = (mIndex + 1) % static_cast<int>(points.size());
        if (!headFor(points[static_cast<std::size_t>(mIndex)])) mRetry = kRetrySeconds;
        return;
    }
    // Measured from mHome rather than the present position, so the walker doesn't drift away over
    // time. If sampling finds nothing, the raw target is still tried.
    const Vec2 r = world().random().insideUnitCircle() * wanderRadius;
    Vec3 target = mHome + Vec3(r.x, 0, r.y);
    if (auto* navWorld = world().system<nav::NavigationWorld>())
        if (auto p = navWorld->samplePosition(target, wanderRadius, areas)) target = *p;
    if (!headFor(target)) mRetry = kRetrySeconds;
}

void WalkerAI::hit(const Vec3& from) {
    nav::NavMeshAgent* a = agent();
    if (!a) return;
    mThreat = from;
    mFleeing = true;
    mFleeLeft = fleeTime;
    a->setSpeed(runSpeed);
    // onFrame does nothing for a stopped agent, so one held still must be released before it can
    // flee.
    a->setIsStopped(false);
    runFrom(from);
}

void WalkerAI::runFrom(const Vec3& from) {
    Vec3 away = transform().position() - from;
    away.y = 0;
    // A blow from the walker's own spot gives no direction, so a random one is used. That can
    // itself be nearly zero, hence the forward fallback before normalizing.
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
    // Repeated each frame until it succeeds, so ground that becomes available after onStart is
    // still found.
    if (!mOnGround) keepToGround(*a);
    // While a dodge lasts, the flee and retry timers below stand still.
    if (dodgeVehicles(*a, dt)) return;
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

void WalkerAI::keepToGround(nav::NavMeshAgent& a) {
    mOnGround = a.isOnNavMesh();
    if (mOnGround) return;
    auto* navWorld = world().system<nav::NavigationWorld>();
    if (!navWorld) return;
    if (auto p = navWorld->samplePosition(transform().position(), reachGround, areas))
        mOnGround = a.warp(*p);
}

// Returns true while a dodge is in charge of the frame, the frame it ends on included. Ending it
// calls walkOn, so on a loop of points the interrupted point is skipped.
bool WalkerAI::dodgeVehicles(nav::NavMeshAgent& a, float dt) {
    if (mDodgeLeft > 0) {
        mDodgeLeft -= dt;
        if (mDodgeLeft > 0) return true;
        a.setSpeed(mFleeing ? runSpeed : walkSpeed);
        walkOn();
        return true;
    }
    mLookCountdown -= dt;
    if (mLookCountdown > 0) return false;
    mLookCountdown = kLookSeconds;
    auto* physics = world().system<physics::PhysicsWorld>();
    if (!physics) return false;
    const Vec3 me = transform().position();
    physics->overlapSphere(me, dangerDistance, mNear, physics::kAllLayers,
                           physics::QueryTriggers::Ignore);
    for (physics::Collider* c : mNear) {
        // The body it belongs to: traffic hangs under a holder, so not the hierarchy's root.
        const physics::RigidBody* body = c->attachedRigidbody();
        if (!body || !body->gameObject().compareTag("Vehicle")) continue;
        const GameObject& root = body->gameObject();
        Vec3 v = body->velocity();
        v.y = 0;
        const float speed = glm::length(v);
        // Parked and slow vehicles are no threat. With a positive dangerSpeed this also keeps the
        // division below from meeting zero.
        if (speed < dangerSpeed) continue;
        const Vec3 dir = v / speed;
        Vec3 toMe = me - root.transform().position();
        toMe.y = 0;
        const float ahead = glm::dot(toMe, dir);
        // Zero or less means the vehicle is level with the walker or already past.
        if (ahead <= 0) continue;
        // Sideways from the line it drives along, signed.
        const Vec3 side = glm::normalize(glm::cross(axis::up, dir));
        // For a vehicle driving along +Z, side is +X: a walker 5 ahead and 1 towards +X has ahead
        // 5 and off 1, and steps further towards +X. Dead centre counts as the positive side.
        const float off = glm::dot(toMe, side);
        if (std::abs(off) > dangerWidth) continue;
        // Out of the vehicle's path, on the side it already stands, and a little back.
        const Vec3 to = me + side * ((off >= 0 ? 1.0f : -1.0f) * stepBack) - dir * 0.5f;
        a.setSpeed(runSpeed);
        if (headFor(to)) {
            mDodgeLeft = kDodgeSeconds;
            return true;
        }
        a.setSpeed(walkSpeed);
        return false;
    }
    return false;
}

// Uses the agent's real velocity, not its set speed, so a blocked walker doesn't stride on the
// spot. onFrame calls it before the stopped test, so a held walker's value stays current.
void WalkerAI::animate(const nav::NavMeshAgent& a) {
    auto* animator = getComponent<anim::Animator>();
    if (!animator || !animator->enabled() || !animator->hasParameter("Speed")) return;
    animator->setFloat("Speed", glm::length(a.velocity()));
}

}  // namespace kits::vehicle
