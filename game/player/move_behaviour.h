#pragma once
// MoveBehaviour: the hero's walking behaviour on the behaviour rig, and the manager's default
// behaviour. While it is current it turns the hero towards the stick (relative to the
// camera), drives the animator's speed within the player's speed cap, reports sprinting to
// the controller of the current mode, jumps, and plays kicks and punches while the fight
// buttons are held. It also owns the hero's death on this rig.
//
// What stays true:
// - A jump holds the manager's temporary lock from take-off until landing, so no other
//   behaviour takes over mid-air; landing (or cancelJump) always gives the lock back and
//   puts the capsule's frictions back to 0.6.
// - The speed cap `speedSeeker` stays within walkSpeed..runSpeed; sprinting overrides the
//   speed with sprintSpeed.
// - A held fight button repeats its blow once a second, each blow with its own reset.

#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "kits/behaviour/generic_behaviour.h"

namespace engine::anim {
class Animator;
}
namespace engine::input {
class VirtualControls;
class TouchControls;
}  // namespace engine::input

namespace game::player {

class MoveBehaviour : public kits::behaviour::GenericBehaviour {
  public:
    MoveBehaviour();

    // ---- class-wide ----
    // The hero is turning towards a stick direction.
    inline static bool checkMovement = false;
    // The speed sent to the animator.
    inline static float speed = 0;
    // The player's speed cap.
    inline static float speedSeeker = 1;

    // ---- scene data ----
    float walkSpeed = 0.15f;
    float runSpeed = 1;
    float sprintSpeed = 2;
    float speedDampTime = 0.1f;
    std::string jumpButton = "Jump";
    float jumpHeight = 1.5f;
    float jumpIntertialForce = 10;
    // Horizontal speed (m/s) up to which the in-air push carries the hero forward; the
    // push itself is strong enough to reach it within a few steps.
    float maxAirSpeed = 8;
    // A jump from standing adds no impulse; it lasts this long (the jump clip) on the ground.
    float standingJumpTime = 0.6f;

    // ---- state ----
    bool Kick = false;
    bool Punch = false;
    int Kicked = 0;
    int Punched = 0;
    bool jump = false;

    // The on-screen jump button.
    void jumpbtn();
    // Death: the dead sound, the "Dead" trigger and the active controller's failure.
    void die();
    // Ends a jump in progress at once (flight takes over): lock, frictions and parameters.
    void cancelJump();

    bool jumping() const { return mJumping; }
    bool touching() const { return mContact; }

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void localPhysicsStep() override;
    void onCollisionEnter(const engine::physics::Collision&) override;
    void onCollisionStay(const engine::physics::Collision&) override;
    void onCollisionExit(const engine::physics::Collision&) override;

  private:
    void movementManagement(float h, float v);
    void rotating(float h, float v);
    void jumpManagement();
    void fight();
    engine::Sequence KickSetToZero();
    engine::Sequence PunchSetToZero();
    void setFrictions(float friction);
    void playSound(const char* objectName);
    engine::anim::Animator* ownAnimator() const;

    mutable engine::Ref<engine::anim::Animator> mAnimator;
    engine::input::VirtualControls* mJoystick = nullptr;
    engine::input::TouchControls* mTouch = nullptr;
    int mJumpBool = 0;
    int mGroundedBool = 0;
    bool mContact = false;
    // The jump parameter as this behaviour set it: the truth even without that parameter.
    bool mJumping = false;
    bool mImpulse = false;
    float mJumpTime = 0;
    bool mKickPending = false;
    bool mPunchPending = false;
};

}  // namespace game::player
