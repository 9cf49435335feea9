#pragma once
// FlyBehaviour: the hero's flight, a behaviour of the behaviour rig. The fly button (or the
// "checkFly" message the controllers and the "DisableFlying" zones send) toggles flight.
// Flight hands the hero from the ground rig to the behaviour rig: `playerCom` hidden,
// gravity off, the behaviour manager and MoveBehaviour woken, flight registered as the
// current behaviour. While current it accelerates the hero along the camera's full view
// (up when looking up), harder while sprinting, and lays him horizontal while the stick is
// pushed past 0.2.
//
// What stays true:
// - Ending flight, in mid-air too, always gives back gravity, the upright capsule, the
//   body's own drag, `playerCom` and the camera's ground offsets and pitch limit.
// - `fly` is true only while flight is the manager's current behaviour; when another
//   behaviour takes over, the hero is put back on his feet under gravity.
// - `sprintFactor` is written by the controllers' stamina logic: 2 while stamina allows
//   sprinting, 1 once it is spent.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "kits/behaviour/generic_behaviour.h"

namespace engine::physics {
class CapsuleCollider;
class RigidBody;
}  // namespace engine::physics
namespace engine::input {
class VirtualControls;
}

namespace game::player {

class FlyBehaviour : public kits::behaviour::GenericBehaviour {
  public:
    FlyBehaviour();

    // ---- class-wide ----
    // The hero is flying.
    inline static bool fly = false;
    // The hero flies in the horizontal pose (stick beyond 0.2).
    inline static bool checkFlyPosition = false;

    // Capsule axes: standing or hovering, and lying along the body.
    static constexpr int kUpright = 1;
    static constexpr int kLying = 2;

    // ---- scene data ----
    // Shown on the ground, hidden in flight.
    engine::Ref<engine::GameObject> playerCom;
    std::string flyButton = "Fly";
    float flySpeed = 4;
    float flyMaxVerticalAngle = 60;
    // Linear drag of the body in flight: the flight acceleration levels off near
    // flySpeed * 100 / flyDrag metres a second, and a released stick comes to a hover.
    float flyDrag = 20;
    // Boost of flight sprinting, written by the controllers' stamina logic on the hero's
    // flight: 2 while the stamina allows it, 1 once it is spent.
    float sprintFactor = 2;

    // The flight toggle.
    void checkFly();

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void localPhysicsStep() override;
    void onOverride() override;

  private:
    engine::Vec3 rotating(float h, float v);
    void startFlight();
    void endFlight();
    // Gravity, capsule, drag, camera and `playerCom` as they are on the ground.
    void restoreGround();
    void setCapsuleAxis(int axis);
    engine::physics::RigidBody* body() const;
    engine::physics::CapsuleCollider* capsule() const;

    int mFlyBool = 0;
    int mFlyPositionBool = 0;
    mutable engine::Ref<engine::physics::CapsuleCollider> mCapsule;
    engine::input::VirtualControls* mJoystick = nullptr;
    float mGroundDrag = 0;
    bool mDragHeld = false;
};

}  // namespace game::player
