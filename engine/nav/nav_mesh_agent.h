#pragma once
// An agent that walks its object over the navigation mesh. While enabled and active it stands
// in the crowd of its world's NavigationWorld: placed on the nearest point of the mesh, it
// follows the path to its destination, steers round other agents, brakes so that it comes to
// rest within its stopping distance, and writes its object's position (and, if asked, its
// heading) once a frame. A disabled agent leaves the crowd and forgets its path.

#include <limits>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

namespace engine::nav {

class NavigationWorld;

class NavMeshAgent : public Component {
  public:
    // ---- motion settings; bad values are refused with a log line ----
    float speed() const { return mSpeed; }  // metres per second
    void setSpeed(float metresPerSecond);
    float acceleration() const { return mAcceleration; }  // metres per second squared
    void setAcceleration(float metresPerSecondSquared);
    float angularSpeed() const { return mAngularSpeed; }  // degrees per second
    void setAngularSpeed(float degreesPerSecond);
    float stoppingDistance() const { return mStoppingDistance; }
    void setStoppingDistance(float metres);
    float radius() const { return mRadius; }
    void setRadius(float metres);
    float height() const { return mHeight; }
    void setHeight(float metres);
    // How far the object's origin sits above the mesh surface.
    float baseOffset() const { return mBaseOffset; }
    void setBaseOffset(float metres);
    // Whether the agent writes its object's position / turns it to face where it walks.
    bool updatePosition() const { return mUpdatePosition; }
    void setUpdatePosition(bool on) { mUpdatePosition = on; }
    bool updateRotation() const { return mUpdateRotation; }
    void setUpdateRotation(bool on) { mUpdateRotation = on; }
    // The kinds of ground it walks on (all of them unless set); its destinations and the
    // points it is placed or warped to are found on those areas only.
    NavAreaMask areaMask() const { return mAreaMask; }
    void setAreaMask(NavAreaMask areas);

    // ---- the path ----
    // Heads for the mesh point nearest `target`. False (and the old path kept) when the agent
    // is not on a mesh or no mesh lies near the target.
    bool setDestination(const Vec3& target);
    // The point on the mesh it is heading for (where it last headed, after resetPath).
    const Vec3& destination() const { return mDestination; }
    // It has a destination whose path is known (it stays true once it has arrived).
    bool hasPath() const { return mHasDestination && mPathKnown; }
    // A destination was set and its full path is still being searched for.
    bool pathPending() const { return mHasDestination && mPathPending; }
    // Stopped agents brake to a halt and keep their destination; clearing resumes the path.
    bool isStopped() const { return mStopped; }
    void setIsStopped(bool stopped);
    // Along the path to the destination; infinity while it is unknown (no path yet).
    float remainingDistance() const { return mRemaining; }
    Vec3 velocity() const { return mVelocity; }
    // In the crowd, standing on the mesh.
    bool isOnNavMesh() const { return mCrowdIndex >= 0; }
    // Moves at once to the mesh point nearest `position` (and its object with it), dropping
    // the current path. False, and nothing moved, when no mesh lies near.
    bool warp(const Vec3& position);
    void resetPath();

    void onEnable() override;
    void onDisable() override;

  private:
    friend class NavigationWorld;
    void refuse(const char* what, float value);
    void pushParameters();

    float mSpeed = 3.5f;
    float mAcceleration = 8.0f;
    float mAngularSpeed = 120.0f;
    float mStoppingDistance = 0.0f;
    float mRadius = 0.5f;
    float mHeight = 2.0f;
    float mBaseOffset = 0.0f;
    bool mUpdatePosition = true;
    bool mUpdateRotation = true;
    NavAreaMask mAreaMask = kAllNavAreas;

    // Kept by the NavigationWorld.
    NavigationWorld* mNav = nullptr;
    int mCrowdIndex = -1;
    bool mHasDestination = false;
    bool mPathPending = false;
    bool mPathKnown = false;
    bool mArrived = false;
    bool mStopped = false;
    Vec3 mDestination{0.0f};
    Vec3 mVelocity{0.0f};
    float mRemaining = std::numeric_limits<float>::infinity();
    // Where the agent last put its object, to notice when something else moved it.
    Vec3 mWritten{0.0f};
};

}  // namespace engine::nav
