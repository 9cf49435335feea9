#include "kits/vehicle/ai_vehicle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_vehicle.h"
#include "engine/physics/rigid_body.h"
#include "kits/vehicle/distance_despawner.h"
#include "kits/vehicle/junction_map.h"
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
// ... and only while its heading is this far from its lane's.
constexpr float kTurnAboutHeading = 90.0f * kDegToRad;
constexpr float kKmhPerMs = 3.6f;

// Lane following: a node counts as reached this close (metres), and a vehicle carried far
// along its lane moves on by at most this many nodes in one step.
constexpr float kNodeReachedWithin = 0.5f;
constexpr int kMostNodesPassedAtOnce = 4;
// The steering target lies base + perSpeed * speed (m/s) metres ahead, within these bounds.
// Short at a crawl, so a right-angled corner is not cut over the kerb.
constexpr float kLookAheadBase = 2.0f;
constexpr float kLookAheadPerSpeed = 0.55f;
constexpr float kLookAheadShortest = 3.5f;
constexpr float kLookAheadLongest = 14.0f;
// A wheelbase for bodies that do not tell theirs, metres.
constexpr float kUsualWheelbase = 2.6f;
// Where lanes meet round a bend sharper than this (cosine), the corner is cut off there.
constexpr float kSharpestMitre = -0.5f;
// Lanes' corners are shaped from bends of this many degrees; at a right angle the inside
// one lies at this share of its distance from the path, the outside one at this.
constexpr float kCornerShapedFrom = 30.0f;
constexpr float kInsideShareAtRightAngle = 0.7f;
constexpr float kOutsideShareAtRightAngle = 1.0f;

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
constexpr float kScanRadius = 0.8f;
// Kerbs and low walls: a ray this high above the ground reaches base + perSpeed * speed
// metres ahead of the bumper; it stops this far short of what the ray finds. Buildings the
// bonnet-high cast finds count only this near.
constexpr float kKerbProbeHeight = 0.1f;
constexpr float kWallProbeBase = 1.2f;
constexpr float kWallProbePerSpeed = 0.4f;
constexpr float kWallClearance = 0.6f;
constexpr float kWallNear = 3.0f;
// Something this much wider than half its body from its lane's line stands in its lane; the
// lane counts on past a node that bends it less than this many degrees.
constexpr float kLaneClearance = 0.6f;
constexpr float kStraightOnBelow = 20.0f;
// The hero holds it up when within this many metres of its line and of its level.
constexpr float kHeroInLaneWithin = 2.0f;
constexpr float kHeroLevelWithin = 3.0f;
// Seconds between two honks.
constexpr double kHonkInterval = 5.0;

// Turning about: each move lasts at least this long (seconds); the vehicle counts as
// stopped below this speed (m/s) and its wheels as set within this many degrees; it plans
// to stop from a crawl at this deceleration (m/s^2).
constexpr float kShortestMove = 0.6f;
constexpr float kStoppedBelow = 0.25f;
constexpr float kWheelsSetWithin = 4.0f;
constexpr float kCrawlBrake = 4.0f;
// A corner moving out from the path's line faster than this share of its speed heads for the
// road's edge; the probes reach this far past the stopping distance.
constexpr float kOutwardAbove = 0.05f;
constexpr float kProbeBeyond = 0.2f;
// At a crawl: the throttle opens from this floor by so much per m/s missing.
constexpr float kCrawlThrottleFloor = 0.15f;
constexpr float kCrawlThrottlePerError = 0.4f;

// Held up by something that is not traffic going its way, it waits this long (seconds)
// before it backs off; behind traffic going its way it waits for good (the queue moves on,
// or its head is taken away after its time without progress). It backs this far
// (metres) or for this long at most, with the wheel this far over, then passes with its
// line shifted this far aside for this distance, keeping this gap to what it passes.
constexpr float kBackOffAfter = 2.5f;
// Traffic ahead heading within this cosine of its own heading goes its way.
constexpr float kSameWayAbove = 0.5f;
constexpr float kBackOffDistance = 3.5f;
constexpr float kBackOffSeconds = 4.0f;
constexpr float kBackOffSteer = 0.7f;
constexpr float kBackOffSpeed = 1.5f;
constexpr float kDetourShift = 3.0f;
constexpr float kDetourLength = 20.0f;
constexpr float kDetourGap = 1.5f;

// Junctions: it asks this far (metres) beyond its braking distance before the crossing
// area, and brakes hard at this rate (m/s^2) when it must; one that holds a junction but
// stands still short of it this long (seconds) lets the others go first.
constexpr float kAskAhead = 10.0f;
constexpr float kHardBrake = 6.0f;
constexpr float kHolderPatience = 5.0f;
// It looks along at most this many segments of its way, for junctions at most this large.
constexpr int kJunctionSegmentsAhead = 8;
// Its nose this far past the line, it is in the junction already.
constexpr float kAlreadyInBy = 1.0f;
constexpr float kLargestJunction = 12.0f;

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

Vec3 flatDir(const Vec3& v) {
    const Vec3 f = flat(v);
    const float l = glm::length(f);
    return l > 1e-5f ? f / l : Vec3(0, 0, 1);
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

// Traffic lives under a holder object, so the hierarchy's root is no vehicle: a hit belongs
// to the object of the body it struck (or to what it struck, for static things).
const GameObject* owner(const physics::RaycastHit& hit) {
    return hit.rigidbody ? &hit.rigidbody->gameObject() : hit.gameObject;
}

// `o` is `ancestor` or lies below it.
bool within(const GameObject* o, const GameObject& ancestor) {
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

bool isSelf(const physics::RaycastHit& hit, const GameObject& self) {
    return within(hit.gameObject, self);
}

bool isObstacle(const physics::RaycastHit& hit, const GameObject& self) {
    if (!hit.gameObject || isSelf(hit, self)) return false;
    if (hit.rigidbody) return true;
    for (const GameObject* o : {static_cast<const GameObject*>(hit.gameObject), owner(hit)})
        if (o->compareTag("Vehicle") || o->compareTag("Player") || o->compareTag("Human"))
            return true;
    return false;
}

bool isHero(const physics::RaycastHit& hit) {
    const TrafficManager* tm = TrafficManager::instance.get();
    const GameObject* hero = tm ? tm->player.get() : nullptr;
    const GameObject* o = owner(hit);
    if (!o) return false;
    return (hero && within(hit.gameObject, *hero)) || o->compareTag("Player");
}

// Traffic ahead going its way: a queue that moves on by itself, so those behind wait.
bool isQueue(const physics::RaycastHit& hit, const Vec3& forward) {
    const GameObject* o = owner(hit);
    const auto* ai = o ? o->getComponent<AIVehicle>() : nullptr;
    return ai && ai->status == AIVehicle::kTrafficDriven &&
           glm::dot(o->transform().forward(), forward) > kSameWayAbove;
}

struct Segment {
    Vec3 a{0}, u{0, 0, 1};
    float length = 0;
};

Segment segmentBetween(const Vec3& a, const Vec3& b) {
    Segment s;
    s.a = a;
    const Vec3 d = flat(b - a);
    s.length = glm::length(d);
    if (s.length > 1e-4f) s.u = d / s.length;
    return s;
}

float roadHalfWidth(const PathNode& n) {
    return n.twoWay() ? 2.0f * n.laneWidth : n.laneWidth;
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

Vec3 AIVehicle::lanePoint(const PathNode& node, const PathNode* from, const PathNode* to) const {
    const Vec3 in = from ? laneOffset(*from, node, laneSide) : Vec3(0);
    const Vec3 out = to ? laneOffset(node, *to, laneSide) : Vec3(0);
    if (!from || to == from) return node.position() + (to ? out : in);
    if (!to) return node.position() + in;
    const float in2 = glm::dot(in, in), out2 = glm::dot(out, out);
    if (in2 < 1e-8f || out2 < 1e-8f) return node.position() + in + out;
    // Where the two offset lines meet: round a bend the lane keeps its distance from the path.
    const float c = std::max(glm::dot(in, out) / std::sqrt(in2 * out2), kSharpestMitre);
    Vec3 mitre = (in + out) / (1.0f + c);
    // Steering for a point ahead cuts a sharp bend, and a car's rear wheels run inside its
    // front ones: the corner point is drawn in towards the path on the inside of the bend
    // and pushed out on the outside, so both lanes' cars come round where their lanes lie.
    const Vec3 turn =
        flatDir(to->position() - node.position()) - flatDir(node.position() - from->position());
    const float degrees = std::acos(std::clamp(c, -1.0f, 1.0f)) * kRadToDeg;
    const float sharpness = clamp01((degrees - kCornerShapedFrom) / (90.0f - kCornerShapedFrom));
    const float share =
        glm::dot(mitre, turn) > 0 ? kInsideShareAtRightAngle : kOutsideShareAtRightAngle;
    mitre *= 1.0f + sharpness * (share - 1.0f);
    return node.position() + mitre;
}

PathNode* AIVehicle::peek(PathNode& node, PathNode* cameFrom) const {
    PathNode* n = !node.twoWay() || direction == kNextPoint ? node.next.get() : node.previous.get();
    return n ? n : (node.twoWay() ? cameFrom : nullptr);
}

PathNode* AIVehicle::behind(PathNode& node) const {
    return !node.twoWay() || direction == kNextPoint ? node.previous.get() : node.next.get();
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
    PathNode* cur = currentNode.get();
    PathNode* nxt = nextNode.get();
    if (!cur || !nxt) return 0;
    const Segment s =
        segmentBetween(lanePoint(*cur, behind(*cur), nxt), lanePoint(*nxt, cur, peek(*nxt, cur)));
    const Vec3 right = glm::cross(axis::up, s.u);
    return glm::dot(flat(transform().position() - s.a), right);
}

void AIVehicle::onStart() {
    mScanCountdown = 0;
    if (const auto* box = getComponent<physics::BoxCollider>(); box && !box->isTrigger()) {
        noseDistance = box->centre().z + 0.5f * box->size().z;
        mTailDistance = 0.5f * box->size().z - box->centre().z;
        mHalfWidth = 0.5f * box->size().x;
    }
    mProgress.reset(transform().position());
}

void AIVehicle::onDisable() {
    releaseJunctions();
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
        if (mLastStatus == kTrafficDriven) releaseJunctions();
        mLastStatus = status;
        mProgress.reset(transform().position());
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
    mGivingWay = false;
}

void AIVehicle::driveTraffic(VehiclePhysics& physics, float dt) {
    if (removeIfStuck(dt)) return;
    PathNode* cur = currentNode.get();
    PathNode* nxt = nextNode.get();
    if (cur && !nxt) {
        nxt = advance(*cur, nullptr);
        nextNode = Ref<PathNode>(nxt);
    }
    if (!cur || !nxt) {
        // Nowhere to go: it waits braked (and is taken away if that lasts).
        physics.drive({0, 1, 0});
        mDesired = 0;
        mTurningAbout = false;
        mManoeuvre = Manoeuvre::None;
        releaseJunctions();
        return;
    }
    const float v = physics.forwardSpeed();
    const LanePlace place = followLane(transform().position(), std::abs(v));
    if (mManoeuvre == Manoeuvre::BackOff) {
        backOff(physics, v, dt);
        return;
    }
    // Facing away from its lane, not merely cutting a corner with the point beside it.
    const Vec3 local = transform().inverseTransformPoint(mTarget);
    const float heading =
        std::acos(std::clamp(glm::dot(flatDir(transform().forward()), mLaneDir), -1.0f, 1.0f));
    if (!mTurningAbout && std::abs(std::atan2(local.x, local.z)) > kTurnAboutFrom &&
        heading > kTurnAboutHeading)
        startTurnAbout();
    if (mTurningAbout) {
        turnAbout(physics, v);
        if (mTurningAbout) return;
    }
    const float steer = steerForTarget(physics, v);
    const float desired = plannedSpeed(place, v, dt);
    pressPedals(physics, desired, v, steer);
    watchForHoldUp(v, dt);
}

AIVehicle::LanePlace AIVehicle::followLane(const Vec3& pos, float speedNow) {
    PathNode* cur = currentNode.get();
    PathNode* nxt = nextNode.get();
    auto laneOf = [&](PathNode* from, PathNode* to) {
        return segmentBetween(lanePoint(*from, behind(*from), to),
                              lanePoint(*to, from, peek(*to, from)));
    };
    // Passed the next node: move on (a few nodes at once if it was carried far along).
    Segment seg = laneOf(cur, nxt);
    float s = glm::dot(flat(pos - seg.a), seg.u);
    for (int guard = 0; guard < kMostNodesPassedAtOnce && s >= seg.length - kNodeReachedWithin;
         ++guard) {
        PathNode* after = advance(*nxt, cur);
        if (!after) break;
        cur = nxt;
        nxt = after;
        currentNode = Ref<PathNode>(cur);
        nextNode = Ref<PathNode>(nxt);
        seg = laneOf(cur, nxt);
        s = glm::dot(flat(pos - seg.a), seg.u);
    }
    mLaneDir = seg.u;
    mLaneFrom = flat(seg.a);
    mPathFrom = flat(cur->position());
    mPathRight = glm::cross(axis::up, flatDir(nxt->position() - cur->position()));
    mRoadHalfWidth = roadHalfWidth(*cur);
    mAlong = glm::dot(flat(pos) - mPathFrom, flatDir(nxt->position() - cur->position()));
    mSegmentLength = glm::length(flat(nxt->position() - cur->position()));

    // The point to steer for, a speed-dependent distance further along the lane.
    const float lookAhead = std::clamp(kLookAheadBase + kLookAheadPerSpeed * speedNow,
                                       kLookAheadShortest, kLookAheadLongest);
    const float along = std::max(s, 0.0f) + lookAhead;
    PathNode* after = peek(*nxt, cur);
    Segment seg1;
    float bend = 0;
    if (after) {
        seg1 =
            segmentBetween(lanePoint(*nxt, cur, after), lanePoint(*after, nxt, peek(*after, nxt)));
        bend = std::acos(std::clamp(glm::dot(seg.u, seg1.u), -1.0f, 1.0f)) * kRadToDeg;
    }
    mLaneReach = seg.length + (after && bend < kStraightOnBelow ? seg1.length : 0.0f);
    if (along <= seg.length || !after)
        mTarget = seg.a + seg.u * std::min(along, seg.length);
    else
        mTarget = seg1.a + seg1.u * std::min(along - seg.length, seg1.length);
    // Going round something in its lane: the line lies aside for a while.
    if (mManoeuvre == Manoeuvre::Detour) mTarget += mPathRight * (mDetourSide * kDetourShift);
    mTarget.y = pos.y;
    return {bend, std::max(seg.length - std::max(s, 0.0f), 0.0f)};
}

float AIVehicle::steerForTarget(const VehiclePhysics& physics, float v) {
    // Pure pursuit: the wheel angle whose arc passes through the target.
    const Vec3 local = transform().inverseTransformPoint(mTarget);
    const float alpha = std::atan2(local.x, local.z);
    const float reach = std::max(std::hypot(local.x, local.z), 1.0f);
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

    if (--mScanCountdown <= 0) {
        scanAhead(v);
        mScanCountdown = kScanEvery;
    }
    const float hero = heroGap();
    const float gap = std::min(mObstacleGap, hero);
    const float keep =
        mManoeuvre == Manoeuvre::Detour ? std::min(followGap, kDetourGap) : followGap;
    float room = gap < kNone ? gap - keep : kNone;
    if (mWallGap < kNone) room = std::min(room, mWallGap - kWallClearance);
    if (room < kNone)
        desired = std::min(desired, std::sqrt(2.0f * brakeDeceleration * std::max(room, 0.0f)));
    mBlocked = room < kNone && desired < kHeldBelow;
    mHeldByHero = mBlocked && ((hero < kNone && hero <= mObstacleGap) || mObstacleIsHero);
    mHeldFor = mHeldByHero ? mHeldFor + dt : 0.0f;
    if (mHeldFor > kHonkAfterHeld) honk();

    const float junction = junctionRoom(std::abs(v), dt);
    mGivingWay = junction < kNone;
    if (mGivingWay)
        desired = std::min(desired, std::sqrt(2.0f * brakeDeceleration * std::max(junction, 0.0f)));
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

void AIVehicle::crawl(VehiclePhysics& physics, int gear, float speedMs, float v, float steer) {
    const float along = v * static_cast<float>(gear);
    const float error = speedMs - along;
    if (along < -kStoppedBelow)
        physics.drive({0, 1, steer});  // still rolling the other way
    else if (error >= 0)
        physics.drive(
            {static_cast<float>(gear) *
                 std::clamp(kCrawlThrottleFloor + kCrawlThrottlePerError * error, 0.0f, 1.0f),
             0, steer});
    else if (error > -kCoastWithin)
        physics.drive({0, 0, steer});
    else
        physics.drive({0, std::clamp(-kBrakePerError * error, 0.0f, 1.0f), steer});
}

void AIVehicle::scanAhead(float speedNow) {
    mObstacleGap = kNone;
    mWallGap = kNone;
    mObstacleIsTraffic = false;
    mObstacleIsHero = false;
    auto* physics = world().system<physics::PhysicsWorld>();
    if (!physics) return;
    Transform& t = transform();
    const GameObject& self = gameObject();
    const Vec3 fwd = t.forward();
    // Just clear of its own front bumper, at bonnet height.
    constexpr float kClear = 0.1f;
    const Vec3 origin =
        t.position() + fwd * (noseDistance + kScanRadius + kClear) + t.up() * kBonnetHeight;
    const float range =
        std::clamp(kScanBase + kScanPerSpeed * std::abs(speedNow), kScanShortest, kScanLongest);
    // Something already touching the bumper is not found by the sweep.
    mTouching.clear();
    physics->overlapSphere(origin, kScanRadius, mTouching, obstacleLayers,
                           physics::QueryTriggers::Ignore);
    for (physics::Collider* c : mTouching) {
        physics::RaycastHit touch;
        touch.gameObject = &c->gameObject();
        touch.rigidbody = c->attachedRigidbody();
        if (isObstacle(touch, self)) {
            mObstacleGap = 0;
            mObstacleIsTraffic = isQueue(touch, fwd);
            mObstacleIsHero = isHero(touch);
        } else if (!isSelf(touch, self)) {
            mWallGap = std::min(mWallGap, kClear);
        }
    }
    auto hit = physics->sphereCast(origin, kScanRadius, fwd, range, obstacleLayers,
                                   physics::QueryTriggers::Ignore);
    if (mObstacleGap <= 0 || mWallGap <= kClear) {
        // Touching already.
    } else if (hit && isObstacle(*hit, self)) {
        mObstacleGap = hit->distance + kClear;
        mObstacleIsTraffic = isQueue(*hit, fwd);
        mObstacleIsHero = isHero(*hit);
    } else if (hit && !isSelf(*hit, self) &&
               (hit->distance + kClear < kWallNear || inLane(hit->point))) {
        mWallGap = hit->distance + kClear;  // a building or wall in its way
    }
    // A kerb or low wall just ahead of the bumper.
    const float probe = kWallProbeBase + kWallProbePerSpeed * std::abs(speedNow);
    const Vec3 low = t.position() + fwd * (noseDistance + kClear) +
                     axis::up * (groundHeight() + kKerbProbeHeight - t.position().y);
    if (auto kerb = physics->raycast(low, flatDir(fwd), probe, obstacleLayers,
                                     physics::QueryTriggers::Ignore);
        kerb && !isSelf(*kerb, self))
        mWallGap = std::min(mWallGap, kerb->distance + kClear);
}

bool AIVehicle::inLane(const Vec3& point) const {
    const Vec3 rel = flat(point - mLaneFrom);
    const float along = glm::dot(rel, mLaneDir);
    const float aside = std::abs(glm::dot(rel, glm::cross(axis::up, mLaneDir)));
    return along <= mLaneReach && aside < mHalfWidth + kLaneClearance;
}

float AIVehicle::groundHeight() const {
    const Vec3 pos = transform().position();
    const auto* physics = getComponent<VehiclePhysics>();
    const physics::RaycastVehicle* rv = physics ? physics->raycastVehicle() : nullptr;
    float sum = 0;
    int n = 0;
    if (rv)
        for (int i = 0; i < rv->wheelCount(); ++i)
            if (const physics::WheelState w = rv->wheel(i); w.inContact) {
                sum += w.contactPoint.y;
                ++n;
            }
    return n > 0 ? sum / static_cast<float>(n) : pos.y - mRideHeight;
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

// ---- junctions ----

float AIVehicle::junctionRoom(float v, float dt) {
    PathNode* cur = currentNode.get();
    PathNode* nxt = nextNode.get();
    JunctionMap& map = world().ensureSystem<JunctionMap>();
    const std::vector<Junction>& junctions = map.junctions();
    if (map.generation() != mJunctionGeneration) {
        mHeldJunctions.clear();
        mWaitingAt = -1;
        mJunctionGeneration = map.generation();
    }
    if (!cur || !nxt || junctions.empty()) return kNone;

    // The junctions on its way: along this segment and the next, by distance to their centres.
    struct Ahead {
        int id;
        float distance;
    };
    std::array<Ahead, 12> ahead{};
    std::size_t count = 0;
    auto collect = [&](PathNode& a, PathNode& b, float offset) {
        const float length = glm::length(flat(b.position() - a.position()));
        for (const JunctionOnSegment& j : map.on(a, b)) {
            const float fromA = a.next.get() == &b ? j.along : length - j.along;
            const float d = offset + fromA;
            bool known = false;
            for (std::size_t k = 0; k < count; ++k)
                if (ahead[k].id == j.junction) known = true;
            if (!known && count < ahead.size()) ahead[count++] = {j.junction, d};
        }
    };
    // Far enough along its way to stop short of any of them.
    const float reach = v * v / (2.0f * brakeDeceleration) + kAskAhead;
    collect(*cur, *nxt, -mAlong);
    float offset = mSegmentLength - mAlong;
    PathNode* from = cur;
    PathNode* at = nxt;
    for (int k = 0; k < kJunctionSegmentsAhead && offset < reach + kLargestJunction; ++k) {
        PathNode* after = peek(*at, from);
        if (!after || after == cur) break;
        collect(*at, *after, offset);
        offset += glm::length(flat(after->position() - at->position()));
        from = at;
        at = after;
    }
    std::sort(ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(count),
              [](const Ahead& x, const Ahead& y) { return x.distance < y.distance; });

    const int chain = map.chainOf(*cur);
    const double now = world().time().time;
    std::array<int, 12> wanted{};
    std::size_t wantedCount = 0;
    float room = kNone;
    for (std::size_t k = 0; k < count; ++k) {
        const Junction& j = junctions[static_cast<std::size_t>(ahead[k].id)];
        const float d = ahead[k].distance;
        if (d < -(j.radius + mTailDistance)) continue;  // behind it now
        const float stopAt = d - j.radius - noseDistance;
        if (stopAt > reach) break;
        // Too fast to stop short, or already well in it: it goes on. One already giving way
        // there creeps to its line and waits.
        const bool waiting = mWaitingAt == ahead[k].id;
        const bool committed =
            (!waiting && v > kStoppedBelow && stopAt < v * v / (2.0f * kHardBrake)) ||
            stopAt < -kAlreadyInBy;
        wanted[wantedCount++] = ahead[k].id;
        if (!map.request(ahead[k].id, this, chain, committed, now)) {
            mWaitingAt = ahead[k].id;
            room = stopAt;
            break;
        }
        if (waiting) mWaitingAt = -1;
        // Holding a junction while standing in a queue short of it: let the others go.
        if (stopAt > 0.5f && v < kStoppedBelow) {
            mJunctionStillFor += dt;
            if (mJunctionStillFor > kHolderPatience) {
                map.release(ahead[k].id, this);
                mJunctionStillFor = 0;
            }
        } else {
            mJunctionStillFor = 0;
        }
    }
    for (int id : mHeldJunctions)
        if (std::find(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(wantedCount),
                      id) == wanted.begin() + static_cast<std::ptrdiff_t>(wantedCount))
            map.release(id, this);
    mHeldJunctions.assign(wanted.begin(),
                          wanted.begin() + static_cast<std::ptrdiff_t>(wantedCount));
    return room;
}

void AIVehicle::releaseJunctions() {
    mWaitingAt = -1;
    if (mHeldJunctions.empty()) return;
    if (auto* map = world().system<JunctionMap>())
        for (int id : mHeldJunctions)
            map->release(id, this);
    mHeldJunctions.clear();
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
