/*
 * Drives a vehicle along a chain of path nodes, in a lane beside the path. On a physics step the
 * status decides whether the car is left alone, held braked or driven as traffic. Traffic first
 * follows its lane, which sets the target point and lane data that steering and speed planning
 * then read, and the pedals come last; backing off or turning about takes over the step instead.
 * The planned speed is the lowest that cruise, bend, obstacle, wall and junction allow. Obstacle
 * and wall gaps come from a scan made every few steps and stay in members in between.
 */
#include "kits/vehicle/ai_vehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_vehicle.h"
#include "engine/physics/rigid_body.h"
#include "kits/vehicle/ai_vehicle_tuning.h"
#include "kits/vehicle/path_node.h"
#include "kits/vehicle/seat.h"
#include "kits/vehicle/traffic_manager.h"
#include "kits/vehicle/vehicle_physics.h"

namespace kits::vehicle {

using namespace engine;
using namespace ai_tuning;

namespace {

// A factor for the path's right-hand vector; for any other lane value it is 0, which puts the car
// on the path itself.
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

// Sorts what the scan finds. Anything with a rigid body, or tagged as a vehicle, player or human,
// is an obstacle to keep a distance from; whatever else is not the car itself, scanAhead treats as
// a wall.
bool isObstacle(const physics::RaycastHit& hit, const GameObject& self) {
    if (!hit.gameObject || isSelf(hit, self)) return false;
    if (hit.rigidbody) return true;
    for (const GameObject* o : {static_cast<const GameObject*>(hit.gameObject), owner(hit)})
        if (o->compareTag("Vehicle") || o->compareTag("Player") || o->compareTag("Human"))
            return true;
    return false;
}

// Either test is enough, so the tag still identifies the hero when there is no traffic manager or
// it has no player set.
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
    // Points that nearly coincide keep the default +Z direction, so u is a unit vector even for an
    // empty segment.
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
    // For a path running along +Z this is +X. The side belongs to the path and not to the driver,
    // so a car driven back along the path needs the other laneSide to keep to the same hand.
    const Vec3 right = glm::normalize(glm::cross(axis::up, dir));
    const float width = from.twoWay() ? from.laneWidth : 0.5f * from.laneWidth;
    return right * (width * sideSign(laneSide));
}

Vec3 AIVehicle::lanePoint(const PathNode& node, const PathNode* from, const PathNode* to) const {
    const Vec3 in = from ? laneOffset(*from, node, laneSide) : Vec3(0);
    const Vec3 out = to ? laneOffset(node, *to, laneSide) : Vec3(0);
    // At an end of the path, or when turning back the way it came, there is no corner to shape and
    // one leg's offset is enough.
    if (!from || to == from) return node.position() + (to ? out : in);
    if (!to) return node.position() + in;
    const float in2 = glm::dot(in, in), out2 = glm::dot(out, out);
    if (in2 < 1e-8f || out2 < 1e-8f) return node.position() + in + out;
    // Where the two offset lines meet: round a bend the lane keeps its distance from the path.
    const float c = std::max(glm::dot(in, out) / std::sqrt(in2 * out2), kSharpestMitre);
    // Straight on, c is 1 and the sum halves to a single offset. At a right angle c is 0, and
    // offsets (2, 0) and (0, 2) meet at (2, 2). The lower bound on c limits how far a very sharp
    // corner is thrown out.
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
    // Sharpness grows from 0 at kCornerShapedFrom to 1 at a right angle, moving the factor from 1
    // to share: a sharpness of 0.5 with a share of 0.6 scales the mitre by 0.8.
    mitre *= 1.0f + sharpness * (share - 1.0f);
    return node.position() + mitre;
}

// Looks one node on without changing anything, unlike advance. At the dead end of a two-way path
// it answers with the node the car came from; a one-way path simply ends in null.
PathNode* AIVehicle::peek(PathNode& node, PathNode* cameFrom) const {
    PathNode* n = !node.twoWay() || direction == kNextPoint ? node.next.get() : node.previous.get();
    return n ? n : (node.twoWay() ? cameFrom : nullptr);
}

// The opposite neighbour to peek's, with no fallback: null at the start of a path, which lanePoint
// takes as a missing leg.
PathNode* AIVehicle::behind(PathNode& node) const {
    return !node.twoWay() || direction == kNextPoint ? node.previous.get() : node.next.get();
}

// May flip direction and laneSide, so call it only when the car really moves on to another node;
// use peek to look ahead.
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
    // Makes the error signed: positive when the car is to the right of its lane's line, seen in
    // the direction of travel.
    const Vec3 right = glm::cross(axis::up, s.u);
    return glm::dot(flat(transform().position() - s.a), right);
}

void AIVehicle::onStart() {
    mScanCountdown = 0;
    if (const auto* box = getComponent<physics::BoxCollider>(); box && !box->isTrigger()) {
        // Reach is measured from the object's origin, not the box's centre: a centre at z 0.2 and
        // a length of 4 give a nose at 2.2 and a tail at 1.8. Without a solid box the defaults
        // stay.
        noseDistance = box->centre().z + 0.5f * box->size().z;
        mTailDistance = 0.5f * box->size().z - box->centre().z;
        mHalfWidth = 0.5f * box->size().x;
    }
    mProgress.reset(transform().position());
    // As many junctions as it can ask for at once, so driving takes no memory in a frame.
    mHeldJunctions.reserve(kJunctionsAhead);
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
    // A change of status is noticed by comparison, so its one-off work runs on the next physics
    // step after the change.
    if (status != mLastStatus) {
        // A parked-and-on or traffic vehicle has someone at the wheel.
        if (status == kParkedOn || status == kTrafficDriven)
            if (Seat* seat = getComponent<Seat>()) seat->driving = true;
        if (mLastStatus == kTrafficDriven) releaseJunctions();
        mLastStatus = status;
        mProgress.reset(transform().position());
    }
    switch (status) {
        // Leaves before any pedal or engine call, so the player's own input is not overwritten.
        case kPlayerDriven:
            return;
        case kTrafficDriven:
            physics.setEngineRunning(true);
            driveTraffic(physics, world().time().deltaTime);
            return;
        case kParkedOn:
            physics.setEngineRunning(true);
            // The values are throttle, brake and steering: here full brake with the wheels
            // straight.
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
    // A car given only its current node picks the next from the path; if there is none, the branch
    // below holds it braked.
    if (cur && !nxt) {
        nxt = advance(*cur, nullptr);
        nextNode = Ref<PathNode>(nxt);
    }
    if (!cur || !nxt) {
        // Nowhere to go: it waits braked (and is taken away if that lasts).
        physics.drive({0, 1, 0});
        mDesired = 0;
        // Manoeuvres are dropped too, so a car that is given a path later starts by following its
        // lane.
        mTurningAbout = false;
        mManoeuvre = Manoeuvre::None;
        releaseJunctions();
        return;
    }
    const float v = physics.forwardSpeed();
    // Must come first: it may move on to later nodes, and it sets mTarget and mLaneDir for
    // everything below. It also runs during a back-off, which keeps the lane data current.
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
        // If the turn ended in this very step, normal driving takes over at once.
        if (mTurningAbout) return;
    }
    // Worked out before the pedals because drive takes throttle, brake and steering in one call.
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
        // Passing a node is judged by distance along the lane, not by closeness to the node, so a
        // car that swings wide still moves on. The guard ends the loop on a ring of very short
        // legs, where each would count as passed. When the path ends, the last leg is kept.
        PathNode* after = advance(*nxt, cur);
        if (!after) break;
        cur = nxt;
        nxt = after;
        currentNode = Ref<PathNode>(cur);
        nextNode = Ref<PathNode>(nxt);
        seg = laneOf(cur, nxt);
        s = glm::dot(flat(pos - seg.a), seg.u);
    }
    // The lane values describe the offset line the car follows, the path values the line from node
    // to node. Both run in the direction of travel, so mPathRight is the driver's right even when
    // the path is driven backwards.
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
    // On a 20 m leg with s at 15 and a look-ahead of 8 this is 23, so the target lies 3 m into the
    // next leg. A car still short of the leg's start counts as being on it.
    const float along = std::max(s, 0.0f) + lookAhead;
    PathNode* after = peek(*nxt, cur);
    Segment seg1;
    float bend = 0;
    if (after) {
        seg1 =
            segmentBetween(lanePoint(*nxt, cur, after), lanePoint(*after, nxt, peek(*after, nxt)));
        bend = std::acos(std::clamp(glm::dot(seg.u, seg1.u), -1.0f, 1.0f)) * kRadToDeg;
    }
    // inLane uses this reach: the next leg is included only when the road runs on nearly straight,
    // since past a bend the lane no longer lies along this line.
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
    // The floor of 1 keeps a target almost under the car from demanding an extreme wheel angle.
    const float reach = std::max(std::hypot(local.x, local.z), 1.0f);
    const VehicleSettings& vs = physics.settings;
    const float limit = std::max(vs.maxSpeed, 1.0f) / kKmhPerMs;
    const float maxAngle =
        lerp(vs.maxSteerAngle, vs.highSpeedSteerAngle, clamp01(std::abs(v) / limit));
    const float wb = physics.wheelbase() > 0 ? physics.wheelbase() : kUsualWheelbase;
    // With a wheelbase of 2.5 and a target 10 m off, 30 degrees to the right, this is atan(0.25),
    // about 14 degrees.
    const float angle = std::atan(2.0f * wb * std::sin(alpha) / reach) * kRadToDeg;
    // The result is a share of the lock available at this speed: 14 degrees out of 28 gives 0.5.
    return std::clamp(angle / std::max(maxAngle, 1.0f), -1.0f, 1.0f);
}

float AIVehicle::plannedSpeed(const LanePlace& place, float v, float dt) {
    // Cruise, slow enough to take the coming bend, and stop short of what is ahead.
    const float cruise = std::max(speed, 0.0f) / kKmhPerMs;
    // A sharper bend takes a larger share off the cruise speed, but the result does not fall below
    // kBendCrawl unless cruise itself is lower, so a tight corner does not stop the car.
    const float bendSpeed = std::max(
        cruise * std::clamp(1.0f - place.bendDegrees / kBendDegreesToStop, kSlowestBendShare, 1.0f),
        std::min(cruise, kBendCrawl));
    // The highest speed from which braking still reaches the bend speed at the bend: with a bend
    // speed of 3, a deceleration of 4 and 5 m to go, sqrt(9 + 40) = 7 m/s.
    float desired = std::min(
        cruise, std::sqrt(bendSpeed * bendSpeed + 2.0f * brakeDeceleration * place.toBend));

    // Between scans the stored gaps are used as they are. The hero's gap is measured on every call
    // instead, so someone stepping into the road is noticed without waiting for a scan.
    if (--mScanCountdown <= 0) {
        scanAhead(v);
        mScanCountdown = kScanEvery;
    }
    const float hero = heroGap();
    const float gap = std::min(mObstacleGap, hero);
    const float keep =
        mManoeuvre == Manoeuvre::Detour ? std::min(followGap, kDetourGap) : followGap;
    // The distance left for stopping: a gap of 10 with 4 to keep leaves 6, and at a deceleration
    // of 3 that allows sqrt(36) = 6 m/s. Room below zero counts as zero and stops the car; kNone
    // means nothing limits it.
    float room = gap < kNone ? gap - keep : kNone;
    if (mWallGap < kNone) room = std::min(room, mWallGap - kWallClearance);
    if (room < kNone)
        desired = std::min(desired, std::sqrt(2.0f * brakeDeceleration * std::max(room, 0.0f)));
    mBlocked = room < kNone && desired < kHeldBelow;
    mHeldByHero = mBlocked && ((hero < kNone && hero <= mObstacleGap) || mObstacleIsHero);
    // Falls back to 0 as soon as the hero is not the cause, so only an unbroken hold leads to the
    // horn.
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
    // Full brake, not brake in proportion to the error, which would fade as the car slows and let
    // it creep.
    if (desired < kStandStillBelow) {
        physics.drive({0, 1, steer});
        return;
    }
    const float error = desired - v;
    // Throttle up to the wanted speed, coasting just above it, brake beyond that. The coasting
    // band keeps the car from flicking between the two pedals.
    if (error >= 0)
        physics.drive(
            {std::clamp(kThrottleFloor + kThrottlePerError * error, 0.0f, 1.0f), 0, steer});
    else if (error > -kCoastWithin)
        physics.drive({0, 0, steer});
    else
        physics.drive({0, std::clamp(-kBrakePerError * error, 0.0f, 1.0f), steer});
}

void AIVehicle::crawl(VehiclePhysics& physics, int gear, float speedMs, float v, float steer) {
    // Turns the signed speed into speed in the wanted direction. In reverse (gear -1) a v of -2
    // gives 2, while a v of 1 gives -1: the car brakes until it has almost stopped before it gets
    // any throttle.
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
    // Cleared first, so without a physics world nothing is reported ahead. Then come three looks:
    // what already touches the bumper, a sweep along the road, and a low ray for kerbs.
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
    // A touch outranks the sweep, whose hit further on must not replace a gap that is already
    // closed.
    if (mObstacleGap <= 0 || mWallGap <= kClear) {
        // Touching already.
    } else if (hit && isObstacle(*hit, self)) {
        mObstacleGap = hit->distance + kClear;
        mObstacleIsTraffic = isQueue(*hit, fwd);
        mObstacleIsHero = isHero(*hit);
    } else if (hit && !isSelf(*hit, self) &&
               (hit->distance + kClear < kWallNear || inLane(hit->point))) {
        // Counted when very near or inside the lane's strip; a house front further off, past a
        // bend, is ignored because the car turns before it.
        mWallGap = hit->distance + kClear;  // a building or wall in its way
    }
    // A kerb or low wall just ahead of the bumper.
    const float probe = kWallProbeBase + kWallProbePerSpeed * std::abs(speedNow);
    // The car's own height cancels out, so the ray starts relative to the ground under the wheels
    // and does not rise or sink with the suspension.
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
    // With a half width of 1 and a clearance of 0.3, a point 1.2 m to the side is in the lane and
    // one at 1.4 is not.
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
    // The mean height of the wheel contacts; with no wheel on the ground it is estimated from the
    // ride height.
    return n > 0 ? sum / static_cast<float>(n) : pos.y - mRideHeight;
}

// Works from positions alone, so it needs no sweep and does not depend on the hero's colliders or
// layers.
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
    // With a nose of 2 and a stop distance of 8, a hero 7 m ahead of the origin gives 5. One
    // beside the bonnet, closer than the nose, gives 0.
    return std::max(ahead - noseDistance, 0.0f);
}

void AIVehicle::honk() {
    const double now = world().time().time;
    // plannedSpeed asks for the horn on every call while the hold lasts; this spaces the sounds
    // out. The time is noted only when there is a source to play on.
    if (now - mLastHonk < kHonkInterval) return;
    if (auto* source = getComponent<audio::AudioSource>()) {
        mLastHonk = now;
        source->playOneShot("horn");
    }
}

}  // namespace kits::vehicle
