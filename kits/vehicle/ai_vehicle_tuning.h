#pragma once
// The traffic driver's tuning and the small pieces of geometry its parts share (for
// ai_vehicle*.cpp only). Distances are metres, speeds metres per second unless named.

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/raycast_hit.h"
#include "kits/vehicle/path_node.h"

namespace kits::vehicle::ai_tuning {

using engine::kDegToRad;
using engine::Vec3;

inline constexpr float kNone = std::numeric_limits<float>::infinity();
// Physics steps between two looks ahead.
inline constexpr int kScanEvery = 5;
// It counts as facing away from its lane beyond this angle, and as facing it again below
// the second one.
inline constexpr float kTurnAboutFrom = 100.0f * kDegToRad;
inline constexpr float kTurnAboutUntil = 40.0f * kDegToRad;
// ... and only while its heading is this far from its lane's.
inline constexpr float kTurnAboutHeading = 90.0f * kDegToRad;
inline constexpr float kKmhPerMs = 3.6f;

// Lane following: a node counts as reached this close (metres), and a vehicle carried far
// along its lane moves on by at most this many nodes in one step.
inline constexpr float kNodeReachedWithin = 0.5f;
inline constexpr int kMostNodesPassedAtOnce = 4;
// The steering target lies base + perSpeed * speed (m/s) metres ahead, within these bounds.
// Short at a crawl, so a right-angled corner is not cut over the kerb.
inline constexpr float kLookAheadBase = 2.0f;
inline constexpr float kLookAheadPerSpeed = 0.55f;
inline constexpr float kLookAheadShortest = 3.5f;
inline constexpr float kLookAheadLongest = 14.0f;
// A wheelbase for bodies that do not tell theirs, metres.
inline constexpr float kUsualWheelbase = 2.6f;
// Where lanes meet round a bend sharper than this (cosine), the corner is cut off there.
inline constexpr float kSharpestMitre = -0.5f;
// Lanes' corners are shaped from bends of this many degrees; at a right angle the inside
// one lies at this share of its distance from the path, the outside one at this.
inline constexpr float kCornerShapedFrom = 30.0f;
inline constexpr float kInsideShareAtRightAngle = 0.7f;
inline constexpr float kOutsideShareAtRightAngle = 1.0f;

// Speed: a bend of this many degrees would stop it, but a bend never takes it below this
// share of its cruise, nor below a crawl of this many m/s.
inline constexpr float kBendDegreesToStop = 110.0f;
inline constexpr float kSlowestBendShare = 0.3f;
inline constexpr float kBendCrawl = 3.5f;
// Planned to go slower than this (m/s) with something ahead, it is held up; held up this long
// (seconds) by the hero, it honks.
inline constexpr float kHeldBelow = 0.5f;
inline constexpr float kHonkAfterHeld = 1.5f;

// Pedals: below this planned speed (m/s) it stands on the brake; short of the speed it opens
// the throttle from a floor by so much per m/s missing; within the coasting band above the
// speed it lets go, past it brakes by so much per m/s too fast.
inline constexpr float kStandStillBelow = 0.3f;
inline constexpr float kThrottleFloor = 0.08f;
inline constexpr float kThrottlePerError = 0.35f;
inline constexpr float kCoastWithin = 1.0f;
inline constexpr float kBrakePerError = 0.25f;

// Looking ahead: the cast reaches base + perSpeed * speed (m/s) metres, within these bounds,
// from bonnet height (metres above its origin).
inline constexpr float kScanBase = 8.0f;
inline constexpr float kScanPerSpeed = 2.0f;
inline constexpr float kScanShortest = 10.0f;
inline constexpr float kScanLongest = 45.0f;
inline constexpr float kBonnetHeight = 0.4f;
inline constexpr float kScanRadius = 0.8f;
// Kerbs and low walls: a ray this high above the ground reaches base + perSpeed * speed
// metres ahead of the bumper; it stops this far short of what the ray finds. Buildings the
// bonnet-high cast finds count only this near.
inline constexpr float kKerbProbeHeight = 0.1f;
inline constexpr float kWallProbeBase = 1.2f;
inline constexpr float kWallProbePerSpeed = 0.4f;
inline constexpr float kWallClearance = 0.6f;
inline constexpr float kWallNear = 3.0f;
// Something this much wider than half its body from its lane's line stands in its lane; the
// lane counts on past a node that bends it less than this many degrees.
inline constexpr float kLaneClearance = 0.6f;
inline constexpr float kStraightOnBelow = 20.0f;
// The hero holds it up when within this many metres of its line and of its level.
inline constexpr float kHeroInLaneWithin = 2.0f;
inline constexpr float kHeroLevelWithin = 3.0f;
// Seconds between two honks.
inline constexpr double kHonkInterval = 5.0;

// Turning about: each move lasts at least this long (seconds); the vehicle counts as
// stopped below this speed (m/s) and its wheels as set within this many degrees; it plans
// to stop from a crawl at this deceleration (m/s^2).
inline constexpr float kShortestMove = 0.6f;
inline constexpr float kStoppedBelow = 0.25f;
inline constexpr float kWheelsSetWithin = 4.0f;
inline constexpr float kCrawlBrake = 4.0f;
// A corner moving out from the path's line faster than this share of its speed heads for the
// road's edge; the probes reach this far past the stopping distance.
inline constexpr float kOutwardAbove = 0.05f;
inline constexpr float kProbeBeyond = 0.2f;
// At a crawl: the throttle opens from this floor by so much per m/s missing.
inline constexpr float kCrawlThrottleFloor = 0.15f;
inline constexpr float kCrawlThrottlePerError = 0.4f;

// Held up by something that is not traffic going its way, it waits this long (seconds)
// before it backs off; behind traffic going its way it waits for good (the queue moves on,
// or its head is taken away after its time without progress). It backs this far
// (metres) or for this long at most, with the wheel this far over, then passes with its
// line shifted this far aside for this distance, keeping this gap to what it passes.
inline constexpr float kBackOffAfter = 2.5f;
// Traffic ahead heading within this cosine of its own heading goes its way.
inline constexpr float kSameWayAbove = 0.5f;
inline constexpr float kBackOffDistance = 3.5f;
inline constexpr float kBackOffSeconds = 4.0f;
inline constexpr float kBackOffSteer = 0.7f;
inline constexpr float kBackOffSpeed = 1.5f;
inline constexpr float kDetourShift = 3.0f;
inline constexpr float kDetourLength = 20.0f;
inline constexpr float kDetourGap = 1.5f;

// Junctions: it asks this far (metres) beyond its braking distance before the crossing
// area, and brakes hard at this rate (m/s^2) when it must; one that holds a junction but
// stands still short of it this long (seconds) lets the others go first.
inline constexpr float kAskAhead = 10.0f;
inline constexpr float kHardBrake = 6.0f;
inline constexpr float kHolderPatience = 5.0f;
// It looks along at most this many segments of its way, for junctions at most this large.
inline constexpr int kJunctionSegmentsAhead = 8;
// Its nose this far past the line, it is in the junction already.
inline constexpr float kAlreadyInBy = 1.0f;
inline constexpr float kLargestJunction = 12.0f;

inline Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

inline Vec3 flatDir(const Vec3& v) {
    const Vec3 f = flat(v);
    const float l = glm::length(f);
    return l > 1e-5f ? f / l : Vec3(0, 0, 1);
}

// Half the width of the road a node lies on: its lanes and as much again beyond them.
inline float roadHalfWidth(const PathNode& n) {
    return n.twoWay() ? 2.0f * n.laneWidth : n.laneWidth;
}

// `o` is `ancestor` or lies below it.
inline bool within(const engine::GameObject* o, const engine::GameObject& ancestor) {
    for (const engine::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

inline bool isSelf(const engine::physics::RaycastHit& hit, const engine::GameObject& self) {
    return within(hit.gameObject, self);
}

}  // namespace kits::vehicle::ai_tuning
