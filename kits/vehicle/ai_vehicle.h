#pragma once
// The traffic driver of a vehicle. With status 2 it drives its vehicle's physics controller
// along the path nodes: from its current node towards its next node, in its lane, and on to
// the node after that when it gets there. It looks ahead along the lane and steers for that
// point, slows for bends, slows behind whatever is ahead of it (a sphere cast along its
// forward) and stops for the hero. A vehicle that faces away from its lane (just placed, or
// knocked round) turns about first. At the end of an open path it turns back in the other
// lane.
//
// Status 0 is parked with the engine off, 1 parked with the engine on, 3 driven by the
// player: the driver leaves the controls alone. Speeds are in km/h.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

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
    float turnAboutSpeed = 9;        // km/h while turning about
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

    // Where a lane lies beside the line from `from` to `to`, for a lane side: the offset
    // from the node positions.
    static engine::Vec3 laneOffset(const PathNode& from, const PathNode& to, int laneSide);
    // The node after `node` for this driver's direction; at a dead end it turns back (the
    // direction and lane side swap) and gives the node it came from.
    PathNode* advance(PathNode& node, PathNode* cameFrom);

    void onStart() override;
    void onPhysicsStep() override;

  private:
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

    int mLastStatus = -1;
    engine::Vec3 mTarget{0};
    float mDesired = 0;
    float mObstacleGap = 1e9f;
    int mScanCountdown = 0;
    float mHeldFor = 0;
    double mLastHonk = -100;
    bool mBlocked = false;
    bool mTurningAbout = false;
};

}  // namespace kits::vehicle
