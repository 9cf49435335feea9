#include "kits/vehicle/ai_vehicle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "kits/vehicle/path_node.h"
#include "kits/vehicle/seat.h"
#include "kits/vehicle/traffic_manager.h"
#include "kits/vehicle/vehicle_physics.h"

namespace kits::vehicle {

using namespace engine;

namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();
// Physics steps between two looks ahead.
constexpr int kScanEvery = 5;
// It counts as facing away from its lane beyond this angle, and as facing it again below
// the second one.
constexpr float kTurnAboutFrom = 100.0f * kDegToRad;
constexpr float kTurnAboutUntil = 40.0f * kDegToRad;
constexpr float kKmhPerMs = 3.6f;

// Lane following: a node counts as reached this close (metres), and a vehicle carried far
// along its lane moves on by at most this many nodes in one step.
constexpr float kNodeReachedWithin = 0.5f;
constexpr int kMostNodesPassedAtOnce = 4;
// The steering target lies base + perSpeed * speed (m/s) metres ahead, within these bounds.
constexpr float kLookAheadBase = 4.0f;
constexpr float kLookAheadPerSpeed = 0.45f;
constexpr float kLookAheadShortest = 5.0f;
constexpr float kLookAheadLongest = 14.0f;
// A wheelbase for bodies that do not tell theirs, metres.
constexpr float kUsualWheelbase = 2.6f;

// Speed: a bend of this many degrees would stop it, but a bend never takes it below this
// share of its cruise, nor below a crawl of this many m/s.
constexpr float kBendDegreesToStop = 110.0f;
constexpr float kSlowestBendShare = 0.3f;
constexpr float kBendCrawl = 3.5f;
// Planned to go slower than this (m/s) with something ahead, it is held up; held up this long
// (seconds) by the hero, it honks.
constexpr float kHeldBelow = 0.5f;
constexpr float kHonkAfterHeld = 1.5f;

// Pedals: below this planned speed (m/s) it stands on the brake; short of the speed it opens
// the throttle from a floor by so much per m/s missing; within the coasting band above the
// speed it lets go, past it brakes by so much per m/s too fast.
constexpr float kStandStillBelow = 0.3f;
constexpr float kThrottleFloor = 0.08f;
constexpr float kThrottlePerError = 0.35f;
constexpr float kCoastWithin = 1.0f;
constexpr float kBrakePerError = 0.25f;

// Looking ahead: the cast reaches base + perSpeed * speed (m/s) metres, within these bounds,
// from bonnet height (metres above its origin).
constexpr float kScanBase = 8.0f;
constexpr float kScanPerSpeed = 2.0f;
constexpr float kScanShortest = 10.0f;
constexpr float kScanLongest = 45.0f;
constexpr float kBonnetHeight = 0.4f;
// The hero holds it up when within this many metres of its line and of its level.
constexpr float kHeroInLaneWithin = 2.0f;
constexpr float kHeroLevelWithin = 3.0f;
// Seconds between two honks.
constexpr double kHonkInterval = 5.0;

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

float sideSign(int laneSide) {
    if (laneSide == AIVehicle::kLaneRight) return 1;
    if (laneSide == AIVehicle::kLaneLeft) return -1;
    return 0;
}

int otherSide(int laneSide) {
    if (laneSide == AIVehicle::kLaneRight) return AIVehicle::kLaneLeft;
    if (laneSide == AIVehicle::kLaneLeft) return AIVehicle::kLaneRight;
    return laneSide;
}

bool isObstacle(const physics::RaycastHit& hit, const GameObject& self) {
    if (!hit.gameObject) return false;
    const GameObject& root = hit.gameObject->transform().root().gameObject();
    if (&root == &self) return false;
    if (hit.rigidbody) return true;
    for (const GameObject* o : {static_cast<const GameObject*>(hit.gameObject), &root})
        if (o->compareTag("Vehicle") || o->compareTag("Player") || o->compareTag("Human"))
            return true;
    return false;
}

struct Segment {
    Vec3 a{0}, u{0, 0, 1};
    float length = 0;
};

Segment laneSegment(const PathNode& from, const PathNode& to, int laneSide) {
    const Vec3 off = AIVehicle::laneOffset(from, to, laneSide);
    Segment s;
    s.a = from.position() + off;
    const Vec3 d = flat(to.position() + off - s.a);
    s.length = glm::length(d);
    if (s.length > 1e-4f) s.u = d / s.length;
    return s;
}

}  // namespace

Vec3 AIVehicle::laneOffset(const PathNode& from, const PathNode& to, int laneSide) {
    // The path's own direction runs from previous to next, whichever way it is driven.
    Vec3 dir = to.position() - from.position();
    if (from.previous.get() == &to) dir = -dir;
    dir = flat(dir);
    if (glm::dot(dir, dir) < 1e-8f) return Vec3(0);
    const Vec3 right = glm::normalize(glm::cross(axis::up, dir));
    const float width = from.twoWay() ? from.laneWidth : 0.5f * from.laneWidth;
    return right * (width * sideSign(laneSide));
}

PathNode* AIVehicle::peek(PathNode& node, PathNode* cameFrom) const {
    PathNode* n = !node.twoWay() || direction == kNextPoint ? node.next.get() : node.previous.get();
    return n ? n : (node.twoWay() ? cameFrom : nullptr);
}

PathNode* AIVehicle::advance(PathNode& node, PathNode* cameFrom) {
    if (!node.twoWay()) return node.next.get();
    PathNode* n = direction == kNextPoint ? node.next.get() : node.previous.get();
    if (n) return n;
    // Dead end: back the way it came, in the other lane.
    direction = direction == kNextPoint ? kPreviousPoint : kNextPoint;
    laneSide = otherSide(laneSide);
    n = direction == kNextPoint ? node.next.get() : node.previous.get();
    return n ? n : cameFrom;
}

float AIVehicle::laneError() const {
    const PathNode* cur = currentNode.get();
    const PathNode* nxt = nextNode.get();
    if (!cur || !nxt) return 0;
    const Segment s = laneSegment(*cur, *nxt, laneSide);
    const Vec3 right = glm::cross(axis::up, s.u);
    return glm::dot(flat(transform().position() - s.a), right);
}

void AIVehicle::onStart() {
    mScanCountdown = 0;
    if (const auto* box = getComponent<physics::BoxCollider>(); box && !box->isTrigger())
        noseDistance = box->centre().z + 0.5f * box->size().z;
}

void AIVehicle::onPhysicsStep() {
    VehiclePhysics* physics = getComponent<VehiclePhysics>();
    if (!physics) return;
    applyStatus(*physics);
}

void AIVehicle::applyStatus(VehiclePhysics& physics) {
    if (status != mLastStatus) {
        // A parked-and-on or traffic vehicle has someone at the wheel.
        if (status == kParkedOn || status == kTrafficDriven)
            if (Seat* seat = getComponent<Seat>()) seat->driving = true;
        mLastStatus = status;
    }
    switch (status) {
        case kPlayerDriven:
            return;
        case kTrafficDriven:
            physics.setEngineRunning(true);
            driveTraffic(physics, world().time().deltaTime);
            return;
        case kParkedOn:
            physics.setEngineRunning(true);
            physics.drive({0, 1, 0});
            break;
        default:
            physics.setEngineRunning(false);
            physics.drive({0, 1, 0});
            break;
    }
    mDesired = 0;
    mBlocked = false;
}

void AIVehicle::driveTraffic(VehiclePhysics& physics, float dt) {
    PathNode* cur = currentNode.get();
    PathNode* nxt = nextNode.get();
    if (cur && !nxt) {
        nxt = advance(*cur, nullptr);
        nextNode = Ref<PathNode>(nxt);
    }
    if (!cur || !nxt) {
        physics.drive({0, 1, 0});
        mDesired = 0;
        return;
    }
    const float v = physics.forwardSpeed();
    const LanePlace place = followLane(transform().position(), std::abs(v));
    const float steer = steerForTarget(physics, v);
    const float desired = plannedSpeed(place, v, dt);
    pressPedals(physics, desired, v, steer);
}

AIVehicle::LanePlace AIVehicle::followLane(const Vec3& pos, float speedNow) {
    PathNode* cur = currentNode.get();
    PathNode* nxt = nextNode.get();
    // Passed the next node: move on (a few nodes at once if it was carried far along).
    Segment seg = laneSegment(*cur, *nxt, laneSide);
    float s = glm::dot(flat(pos - seg.a), seg.u);
    for (int guard = 0; guard < kMostNodesPassedAtOnce && s >= seg.length - kNodeReachedWithin;
         ++guard) {
        PathNode* after = advance(*nxt, cur);
        if (!after) break;
        cur = nxt;
        nxt = after;
        currentNode = Ref<PathNode>(cur);
        nextNode = Ref<PathNode>(nxt);
        seg = laneSegment(*cur, *nxt, laneSide);
        s = glm::dot(flat(pos - seg.a), seg.u);
    }

    // The point to steer for, a speed-dependent distance further along the lane.
    const float lookAhead = std::clamp(kLookAheadBase + kLookAheadPerSpeed * speedNow,
                                       kLookAheadShortest, kLookAheadLongest);
    const float along = std::max(s, 0.0f) + lookAhead;
    PathNode* after = peek(*nxt, cur);
    Segment seg1;
    float bend = 0;
    if (after) {
        seg1 = laneSegment(*nxt, *after, laneSide);
        bend = std::acos(std::clamp(glm::dot(seg.u, seg1.u), -1.0f, 1.0f)) * kRadToDeg;
    }
    if (along <= seg.length || !after)
        mTarget = seg.a + seg.u * std::min(along, seg.length);
    else
        mTarget = seg1.a + seg1.u * std::min(along - seg.length, seg1.length);
    mTarget.y = pos.y;
    return {bend, std::max(seg.length - std::max(s, 0.0f), 0.0f)};
}

float AIVehicle::steerForTarget(const VehiclePhysics& physics, float v) {
    // Pure pursuit: the wheel angle whose arc passes through the target.
    const Vec3 local = transform().inverseTransformPoint(mTarget);
    const float alpha = std::atan2(local.x, local.z);
    const float reach = std::max(std::hypot(local.x, local.z), 1.0f);
    if (!mTurningAbout && std::abs(alpha) > kTurnAboutFrom) mTurningAbout = true;
    if (mTurningAbout && std::abs(alpha) < kTurnAboutUntil) mTurningAbout = false;
    if (mTurningAbout) return local.x >= 0 ? 1.0f : -1.0f;
    const VehicleSettings& vs = physics.settings;
    const float limit = std::max(vs.maxSpeed, 1.0f) / kKmhPerMs;
    const float maxAngle =
        lerp(vs.maxSteerAngle, vs.highSpeedSteerAngle, clamp01(std::abs(v) / limit));
    const float wb = physics.wheelbase() > 0 ? physics.wheelbase() : kUsualWheelbase;
    const float angle = std::atan(2.0f * wb * std::sin(alpha) / reach) * kRadToDeg;
    return std::clamp(angle / std::max(maxAngle, 1.0f), -1.0f, 1.0f);
}

float AIVehicle::plannedSpeed(const LanePlace& place, float v, float dt) {
    // Cruise, slow enough to take the coming bend, and stop short of what is ahead.
    const float cruise = std::max(speed, 0.0f) / kKmhPerMs;
    const float bendSpeed = std::max(
        cruise * std::clamp(1.0f - place.bendDegrees / kBendDegreesToStop, kSlowestBendShare, 1.0f),
        std::min(cruise, kBendCrawl));
    float desired = std::min(
        cruise, std::sqrt(bendSpeed * bendSpeed + 2.0f * brakeDeceleration * place.toBend));
    if (mTurningAbout) desired = std::min(desired, turnAboutSpeed / kKmhPerMs);

    if (--mScanCountdown <= 0) {
        scanAhead(v);
        mScanCountdown = kScanEvery;
    }
    const float hero = heroGap();
    const float gap = std::min(mObstacleGap, hero);
    if (gap < kNone) {
        const float room = std::max(gap - followGap, 0.0f);
        desired = std::min(desired, std::sqrt(2.0f * brakeDeceleration * room));
    }
    mBlocked = gap < kNone && desired < kHeldBelow;
    mHeldFor = mBlocked && hero <= mObstacleGap ? mHeldFor + dt : 0.0f;
    if (mHeldFor > kHonkAfterHeld) honk();
    mDesired = desired;
    return desired;
}

void AIVehicle::pressPedals(VehiclePhysics& physics, float desired, float v, float steer) {
    if (desired < kStandStillBelow) {
        physics.drive({0, 1, steer});
        return;
    }
    const float error = desired - v;
    if (error >= 0)
        physics.drive(
            {std::clamp(kThrottleFloor + kThrottlePerError * error, 0.0f, 1.0f), 0, steer});
    else if (error > -kCoastWithin)
        physics.drive({0, 0, steer});
    else
        physics.drive({0, std::clamp(-kBrakePerError * error, 0.0f, 1.0f), steer});
}

void AIVehicle::scanAhead(float speedNow) {
    mObstacleGap = kNone;
    auto* physics = world().system<physics::PhysicsWorld>();
    if (!physics) return;
    Transform& t = transform();
    const Vec3 fwd = t.forward();
    // Just clear of its own front bumper, at bonnet height.
    constexpr float kRadius = 0.8f;
    constexpr float kClear = 0.1f;
    const Vec3 origin =
        t.position() + fwd * (noseDistance + kRadius + kClear) + t.up() * kBonnetHeight;
    const float range =
        std::clamp(kScanBase + kScanPerSpeed * std::abs(speedNow), kScanShortest, kScanLongest);
    auto hit = physics->sphereCast(origin, kRadius, fwd, range, obstacleLayers,
                                   physics::QueryTriggers::Ignore);
    if (hit && isObstacle(*hit, t.root().gameObject())) mObstacleGap = hit->distance + kClear;
}

float AIVehicle::heroGap() const {
    TrafficManager* tm = TrafficManager::instance.get();
    GameObject* hero = tm ? tm->player.get() : nullptr;
    if (!hero || !hero->activeInHierarchy()) return kNone;
    const Transform& t = transform();
    const Vec3 rel = hero->transform().position() - t.position();
    const Vec3 fwd = flat(t.forward());
    if (glm::dot(fwd, fwd) < 1e-6f) return kNone;
    const Vec3 f = glm::normalize(fwd);
    const Vec3 right = glm::cross(axis::up, f);
    const float ahead = glm::dot(rel, f);
    // Measured from the front bumper.
    if (ahead < 0 || ahead > heroStopDistance + noseDistance) return kNone;
    if (std::abs(glm::dot(rel, right)) > kHeroInLaneWithin || std::abs(rel.y) > kHeroLevelWithin)
        return kNone;
    return std::max(ahead - noseDistance, 0.0f);
}

void AIVehicle::honk() {
    const double now = world().time().time;
    if (now - mLastHonk < kHonkInterval) return;
    if (auto* source = getComponent<audio::AudioSource>()) {
        mLastHonk = now;
        source->playOneShot("horn");
    }
}

}  // namespace kits::vehicle
