// The traffic driver's manoeuvres: turning about between the kerbs, backing off from what
// holds it up and going round it, and giving up when it gets nowhere.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_vehicle.h"
#include "kits/vehicle/ai_vehicle.h"
#include "kits/vehicle/ai_vehicle_tuning.h"
#include "kits/vehicle/distance_despawner.h"
#include "kits/vehicle/vehicle_physics.h"

namespace kits::vehicle {

using namespace engine;
using namespace ai_tuning;

// ---- turning about ----

void AIVehicle::startTurnAbout() {
    mTurningAbout = true;
    mTurnGear = 1;
    mShiftingGear = false;
    mGearTime = 0;
    mManoeuvre = Manoeuvre::None;
    releaseJunctions();
    // Swing the nose towards the middle of the road, where there is room.
    const Vec3 pos = flat(transform().position());
    const float lat = glm::dot(pos - mPathFrom, mPathRight);
    const Vec3 carRight = glm::cross(axis::up, flatDir(transform().forward()));
    if (std::abs(lat) > 0.3f) {
        const Vec3 toMiddle = mPathRight * (lat > 0 ? -1.0f : 1.0f);
        mTurnSide = glm::dot(carRight, toMiddle) >= 0 ? 1 : -1;
    } else {
        mTurnSide = transform().inverseTransformPoint(mTarget).x >= 0 ? 1 : -1;
    }
}

void AIVehicle::turnAbout(VehiclePhysics& physics, float v) {
    const float dt = world().time().deltaTime;
    const Vec3 local = transform().inverseTransformPoint(mTarget);
    const float alpha = std::abs(std::atan2(local.x, local.z));
    const float heading =
        std::acos(std::clamp(glm::dot(flatDir(transform().forward()), mLaneDir), -1.0f, 1.0f));
    if (alpha < kTurnAboutUntil || heading < 0.5f * kTurnAboutUntil) {
        mTurningAbout = false;
        mProgress.reset(transform().position());
        return;
    }
    mGearTime += dt;
    if (!mShiftingGear && mGearTime > kShortestMove &&
        nearEdge(physics, mTurnGear, v, mTurnSide * mTurnGear)) {
        mTurnGear = -mTurnGear;
        mShiftingGear = true;
        mGearTime = 0;
    }
    // Backwards the wheel goes the other way to keep the turn going.
    const float steer = static_cast<float>(mTurnSide * mTurnGear);
    mBlocked = false;
    mGivingWay = false;
    if (mShiftingGear) {
        physics.drive({0, 1, steer});
        mDesired = 0;
        const float wheels = steer * physics.settings.maxSteerAngle;
        if (std::abs(v) < kStoppedBelow &&
            std::abs(physics.steerAngle() - wheels) < kWheelsSetWithin)
            mShiftingGear = false;
        return;
    }
    // A crawl slow enough to stop within the margin it keeps.
    const float crawlSpeed = turnAboutSpeed / kKmhPerMs;
    mDesired = crawlSpeed;
    crawl(physics, mTurnGear, crawlSpeed, v, steer);
}

bool AIVehicle::nearEdge(const VehiclePhysics& physics, int gear, float v, int wheelSide) const {
    const Transform& t = transform();
    const Vec3 pos = t.position();
    const Vec3 fwd = flatDir(t.forward());
    const Vec3 right = glm::cross(axis::up, fwd);
    const float stopping = kerbMargin + v * v / (2.0f * kCrawlBrake);
    // Each corner of the body, and the way it is about to move: round the turning centre
    // (on the rear axle's line, to the side the wheels point) at full lock, else straight.
    const physics::RaycastVehicle* rv = physics.raycastVehicle();
    float rearZ = 0;
    if (rv && rv->wheelCount() > 0) {
        rearZ = 1e9f;
        for (int i = 0; i < rv->wheelCount(); ++i)
            rearZ = std::min(rearZ, rv->wheelSettings(i).connectionPoint.z);
    }
    const float wb = physics.wheelbase() > 0 ? physics.wheelbase() : kUsualWheelbase;
    const float lock = std::max(physics.settings.maxSteerAngle, 1.0f) * kDegToRad;
    const Vec3 pivot =
        pos + fwd * rearZ + right * (wb / std::tan(lock) * static_cast<float>(wheelSide));
    std::array<Vec3, 4> corners{};
    std::array<Vec3, 4> ways{};
    std::size_t n = 0;
    for (float sz : {noseDistance, -mTailDistance})
        for (float sx : {mHalfWidth, -mHalfWidth}) {
            const Vec3 c = pos + fwd * sz + right * sx;
            Vec3 way = fwd * static_cast<float>(gear);
            if (wheelSide != 0)
                way =
                    flatDir(glm::cross(axis::up, c - pivot) * static_cast<float>(wheelSide * gear));
            // Only the corners leading the move can meet anything.
            if (glm::dot(way, c - pos) <= 0) continue;
            corners[n] = c;
            ways[n] = way;
            ++n;
        }
    // The road's edge as the path tells it.
    for (std::size_t k = 0; k < n; ++k) {
        const float lat = glm::dot(flat(corners[k]) - mPathFrom, mPathRight);
        const bool outward =
            glm::dot(ways[k], mPathRight) * (lat >= 0 ? 1.0f : -1.0f) > kOutwardAbove;
        // A corner already past that edge is over a crossing street (or the road is wider
        // than its lanes tell): only the ground can tell there.
        const float margin = mRoadHalfWidth - std::abs(lat);
        if (outward && margin < stopping && margin > 0) return true;
    }
    // And as the ground tells it: a kerb, a wall or a vehicle just beyond the body.
    auto* world3d = world().system<physics::PhysicsWorld>();
    if (!world3d) return false;
    const GameObject& self = gameObject();
    const float low = groundHeight() + kKerbProbeHeight;
    for (std::size_t k = 0; k < n; ++k)
        for (float y : {low, pos.y + kBonnetHeight}) {
            const Vec3 from(corners[k].x, y, corners[k].z);
            if (auto hit = world3d->raycast(from, ways[k], stopping + kProbeBeyond, obstacleLayers,
                                            physics::QueryTriggers::Ignore);
                hit && !isSelf(*hit, self))
                return true;
        }
    return false;
}

// ---- backing off and going round ----

void AIVehicle::watchForHoldUp(float v, float dt) {
    if (mManoeuvre == Manoeuvre::Detour) {
        mManoeuvreLeft -= std::abs(v) * dt;
        if (mManoeuvreLeft <= 0) mManoeuvre = Manoeuvre::None;
    }
    const bool heldUp = mBlocked && !mHeldByHero && !mGivingWay && std::abs(v) < kStoppedBelow;
    mStillFor = heldUp ? mStillFor + dt : 0.0f;
    if (mObstacleIsTraffic || mStillFor < kBackOffAfter) return;
    mStillFor = 0;
    // Round on the side of the road's middle; a second try goes the other way.
    const float lat = glm::dot(flat(transform().position()) - mPathFrom, mPathRight);
    const float middle = std::abs(lat) > 0.3f ? (lat > 0 ? -1.0f : 1.0f) : 1.0f;
    mDetourSide = mManoeuvre == Manoeuvre::Detour ? -mDetourSide : middle;
    mManoeuvre = Manoeuvre::BackOff;
    mManoeuvreLeft = kBackOffSeconds;
    mManoeuvreFrom = transform().position();
}

void AIVehicle::backOff(VehiclePhysics& physics, float v, float dt) {
    mManoeuvreLeft -= dt;
    mBlocked = true;
    mGivingWay = false;
    const bool far = glm::distance(transform().position(), mManoeuvreFrom) >= kBackOffDistance;
    if (far || mManoeuvreLeft <= 0 || nearEdge(physics, -1, v, 0)) {
        mManoeuvre = Manoeuvre::Detour;
        mManoeuvreLeft = kDetourLength;
        return;
    }
    // Backwards with the wheel turned away from the side it will pass on, so the nose swings
    // out that way.
    mDesired = kBackOffSpeed;
    crawl(physics, -1, kBackOffSpeed, v, -mDetourSide * kBackOffSteer);
}

// ---- giving up ----

bool AIVehicle::removeIfStuck(float dt) {
    const Vec3 at = transform().position();
    if (mHeldByHero) {
        mProgress.reset(at);  // the hero in the way is the hero's doing
        return false;
    }
    if (mProgress.update(at, dt) < removeWhenStuckFor) return false;
    auto* despawner = getComponent<DistanceDespawner>();
    if (!despawner || !despawner->enabled()) return false;
    if (!despawner->cleared())
        world().log().info("Traffic vehicle {} removed: no progress for {:.0f} s",
                           gameObject().name(), removeWhenStuckFor);
    releaseJunctions();
    despawner->clear();
    return true;
}

}  // namespace kits::vehicle
