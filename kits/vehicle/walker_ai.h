#pragma once
// A crowd walker: walks its object over the navigation mesh (through the NavMeshAgent on the
// same object) from point to point, or wanders around where it started when it has no
// points. When hit it runs away from the blow for a while, then walks on. Its death sounds
// are scene data; element 1 is the one played when a walker is kicked down.
//
// It keeps to the ground of `areas`: pavements, squares and crossings, never the plain road,
// so it crosses streets at the zebra crossings. Placed off that ground (on the road), it
// steps onto the nearest of it. A vehicle coming at it makes it step back out of the way.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

namespace engine::nav {
class NavMeshAgent;
}

namespace kits::vehicle {

class WalkerAI : public engine::Component {
  public:
    // Walked in turn, round and round. Empty: it picks places within wanderRadius of home.
    std::vector<engine::Vec3> points;
    float wanderRadius = 30;
    float walkSpeed = 1.4f;  // m/s
    float runSpeed = 4.5f;   // m/s
    float fleeDistance = 25;
    float fleeTime = 6;  // seconds
    std::vector<engine::audio::ClipPtr> deathSounds;
    engine::nav::NavAreaMask areas =
        engine::nav::kAllNavAreas & ~engine::nav::navAreaBit(engine::nav::NavArea::Road);
    // How far off its ground it looks for its ground when placed there.
    float reachGround = 15;
    // A vehicle within this distance, closing faster than `dangerSpeed`, that would pass
    // within `dangerWidth` of it, sends it back out of the way.
    float dangerDistance = 10;
    float dangerSpeed = 2;  // m/s
    float dangerWidth = 2.5f;
    float stepBack = 3.5f;  // metres

    // Something struck it from `from`: it runs the other way.
    void hit(const engine::Vec3& from);
    bool fleeing() const { return mFleeing; }
    // It is getting out of a vehicle's way.
    bool dodging() const { return mDodgeLeft > 0; }
    const engine::Vec3& goal() const { return mGoal; }
    const engine::Vec3& home() const { return mHome; }

    void onStart() override;
    void onFrame() override;

  private:
    engine::nav::NavMeshAgent* agent() const;
    bool arrived(const engine::nav::NavMeshAgent& a) const;
    void walkOn();
    void runFrom(const engine::Vec3& from);
    bool headFor(const engine::Vec3& target);
    void animate(const engine::nav::NavMeshAgent& a);
    void keepToGround(engine::nav::NavMeshAgent& a);
    // The vehicle coming at it, if any: where to step to.
    bool dodgeVehicles(engine::nav::NavMeshAgent& a, float dt);

    std::vector<engine::physics::Collider*> mNear;
    float mLookCountdown = 0;
    float mDodgeLeft = 0;
    bool mOnGround = false;

    engine::Vec3 mHome{0};
    engine::Vec3 mGoal{0};
    engine::Vec3 mThreat{0};
    int mIndex = -1;
    float mFleeLeft = 0;
    float mRetry = 0;
    bool mFleeing = false;
    bool mHasGoal = false;
    bool mWarned = false;
};

}  // namespace kits::vehicle
