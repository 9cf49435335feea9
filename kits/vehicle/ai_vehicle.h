#pragma once
// The traffic driver of a vehicle. With status 2 it drives its vehicle's physics controller
// along the path nodes: from its current node towards its next node, in its lane, and on to
// the node after that when it gets there. Lanes keep their distance from the path round
// corners (they meet where the offset lines cross). It looks ahead along the lane and steers
// for that point, slows for bends, slows behind whatever is ahead of it (a sphere cast along
// its forward, and a low ray for kerbs and walls) and stops for the hero. Where its chain
// crosses another it gives way (junction_map.h): it stops short of the crossing until it
// may enter.
//
// A vehicle that faces away from its lane (just placed, or knocked round) turns about first,
// in as many forward and backward moves as the road's width needs, never nearer the kerb than
// a small margin. Held up by something that is not moving traffic (a parked car, a wall) it
// waits a little, backs off and steers round it. One that gains no ground for
// `removeWhenStuckFor` seconds is removed through its distance despawner. At the end of an
// open path it turns back in the other lane.
//
// Status 0 is parked with the engine off, 1 parked with the engine on, 3 driven by the
// player: the driver leaves the controls alone. Speeds are in km/h.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "kits/vehicle/progress_watch.h"

namespace engine::physics {
class Collider;
}

namespace kits::vehicle {

class PathNode;
class VehiclePhysics;

class AIVehicle : public engine::Component {
  public:
    static constexpr int kParkedOff = 0;
    static constexpr int kParkedOn = 1;
    static constexpr int kTrafficDriven = 2;
    static constexpr int kPlayerDriven = 3;
    static constexpr int kLaneCentre = 1;
    static constexpr int kLaneRight = 2;
    static constexpr int kLaneLeft = 3;
    static constexpr const char* kNextPoint = "NextPoint";
    static constexpr const char* kPreviousPoint = "PreviousPoint";

    int status = kTrafficDriven;
    float speed = 40;
    int laneSide = kLaneRight;
    std::string direction = kNextPoint;
    engine::Ref<PathNode> currentNode;
    engine::Ref<PathNode> nextNode;

    // ---- driving style ----
    float brakeDeceleration = 3.5f;  // m/s^2 it plans to slow down with
    float followGap = 4.5f;          // metres kept to what is ahead when stopped
    float heroStopDistance = 12;     // stops when the hero stands this close ahead in its lane
    float turnAboutSpeed = 7;        // km/h while turning about
    float kerbMargin = 0.4f;         // metres it keeps from the road's edge while turning about
    float removeWhenStuckFor = 30;   // seconds without progress before it is taken away
    int obstacleLayers = ~0;
    // How far its front bumper lies ahead of its origin; taken from its box collider at start.
    float noseDistance = 2.1f;

    // ---- readings ----
    // The point on the lane it steers for.
    const engine::Vec3& laneTarget() const { return mTarget; }
    // Sideways distance from the lane line between its current and next node (positive
    // right of its travel), metres.
    float laneError() const;
    // The speed it is aiming for now, km/h.
    float desiredSpeed() const { return mDesired * 3.6f; }
    // Something or someone holds it up.
    bool blocked() const { return mBlocked; }
    bool turningAbout() const { return mTurningAbout; }
    // Waiting its turn at a junction.
    bool givingWay() const { return mGivingWay; }
    // Backing off from, or steering round, something in its lane.
    bool goingRound() const { return mManoeuvre != Manoeuvre::None; }
    float secondsWithoutProgress() const { return mProgress.secondsWithoutProgress(); }

    // Where a lane lies beside the line from `from` to `to`, for a lane side: the offset
    // from the node positions.
    static engine::Vec3 laneOffset(const PathNode& from, const PathNode& to, int laneSide);
    // The node after `node` for this driver's direction; at a dead end it turns back (the
    // direction and lane side swap) and gives the node it came from.
    PathNode* advance(PathNode& node, PathNode* cameFrom);

    void onStart() override;
    void onPhysicsStep() override;
    void onDisable() override;

  private:
    enum class Manoeuvre { None, BackOff, Detour };
    void applyStatus(VehiclePhysics& physics);
    // One physics step of driving its lane: follow the lane, steer, plan a speed, pedals.
    void driveTraffic(VehiclePhysics& physics, float dt);
    struct LanePlace {
        float bendDegrees;  // of the coming node
        float toBend;       // metres to it
    };
    // Moves on past reached nodes and picks the point to steer for.
    LanePlace followLane(const engine::Vec3& position, float speedNow);
    float steerForTarget(const VehiclePhysics& physics, float v);
    float plannedSpeed(const LanePlace& place, float v, float dt);
    void pressPedals(VehiclePhysics& physics, float desired, float v, float steer);
    void scanAhead(float speedNow);
    float heroGap() const;
    void honk();
    PathNode* peek(PathNode& node, PathNode* cameFrom) const;
    // The node before `node` on its way (the one it came from).
    PathNode* behind(PathNode& node) const;
    // Where its lane passes `node` on the way from `from` to `to` (either may be missing).
    engine::Vec3 lanePoint(const PathNode& node, const PathNode* from, const PathNode* to) const;

    // Turning about: forward and backward at full lock until it faces its lane.
    void startTurnAbout();
    void turnAbout(VehiclePhysics& physics, float v);
    // About to meet the road's edge or anything solid, moving in `gear` with the wheels at
    // full lock to `wheelSide` (+1 right, -1 left, 0 straight).
    bool nearEdge(const VehiclePhysics& physics, int gear, float v, int wheelSide) const;
    // The point lies in its lane before the lane bends away.
    bool inLane(const engine::Vec3& point) const;
    // Height of the road under its wheels.
    float groundHeight() const;
    // Backing off and going round what holds it up.
    void watchForHoldUp(float v, float dt);
    void backOff(VehiclePhysics& physics, float v, float dt);
    // Junctions: the distance it may still go before it must stop to give way.
    float junctionRoom(float v, float dt);
    void releaseJunctions();
    // Gives up: taken away as a despawn would.
    bool removeIfStuck(float dt);
    // Drives at a crawl in `gear` (+1 forward, -1 backward) with the wheel at `steer`.
    void crawl(VehiclePhysics& physics, int gear, float speedMs, float v, float steer);

    int mLastStatus = -1;
    engine::Vec3 mTarget{0};
    float mDesired = 0;
    float mObstacleGap = 1e9f;
    int mScanCountdown = 0;
    float mHeldFor = 0;
    double mLastHonk = -100;
    bool mBlocked = false;
    bool mTurningAbout = false;

    // The lane now: its direction, the path's line and the distance along it.
    engine::Vec3 mLaneDir{0, 0, 1};
    engine::Vec3 mLaneFrom{0};
    float mLaneReach = 0;
    engine::Vec3 mPathFrom{0};
    engine::Vec3 mPathRight{1, 0, 0};
    float mRoadHalfWidth = 7;
    float mAlong = 0;
    float mSegmentLength = 0;
    float mTailDistance = 2.1f;
    float mHalfWidth = 0.9f;
    float mRideHeight = 0.85f;

    int mTurnGear = 1;
    int mTurnSide = 1;
    bool mShiftingGear = false;
    float mGearTime = 0;

    float mWallGap = 1e9f;
    bool mObstacleIsTraffic = false;
    bool mObstacleIsHero = false;
    bool mHeldByHero = false;
    float mStillFor = 0;
    Manoeuvre mManoeuvre = Manoeuvre::None;
    float mManoeuvreLeft = 0;
    float mDetourSide = 0;
    engine::Vec3 mManoeuvreFrom{0};

    bool mGivingWay = false;
    // Junctions it asks for at once, at most.
    static constexpr std::size_t kJunctionsAhead = 12;
    std::vector<int> mHeldJunctions;
    int mWaitingAt = -1;
    std::uint32_t mJunctionGeneration = 0;
    float mJunctionStillFor = 0;

    ProgressWatch mProgress;
    std::vector<engine::physics::Collider*> mTouching;
};

}  // namespace kits::vehicle
