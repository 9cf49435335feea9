#pragma once
// ThirdPersonCharacter: the hero's ground rig. A capsule-shaped physics body whose horizontal
// motion comes from the animation's root motion, and whose jumps, falls and surface sticking
// come from forces. Every physics step the input driver hands it one movement request
// (Move): it runs the wall step first (WallCrawler, on the same object), checks the ground,
// turns the body, jumps, crouches, sets the animator's parameters, plays footsteps, drives
// the swing rope and the kick and punch animations. Death is reported to the controller of
// the current mode.
//
// What stays true:
// - The hero is in exactly one CameraMode; only the wall step changes it.
// - m_GroundCheckDistance is the start value while standing or falling, 0.01 while rising,
//   0.1 right after a jump (and 0.3 after leaving a wall).
// - The capsule is halved only while grounded and crouching, and stays halved while the
//   headroom probe finds something overhead.
// - OnDeath ends the rig for good: the input driver and this controller leave the hero.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "game/player/character_camera_mode.h"
#include "game/state/layers.h"

namespace engine {
class Transform;
}
namespace engine::physics {
class RigidBody;
class CapsuleCollider;
class BoxCollider;
}  // namespace engine::physics
namespace engine::anim {
class Animator;
}
namespace engine::audio {
class AudioSource;
}
namespace engine::fx {
class LineRenderer;
}
namespace engine::ui {
class OnScreenJoystick;
}

namespace game::player {

class WallCrawler;
class ThirdPersonUserControl;

class ThirdPersonCharacter : public engine::Component {
  public:
    // ---- settings ----
    float m_MovingTurnSpeed = 360;
    float m_StationaryTurnSpeed = 180;
    float m_JumpPower = 12;
    float m_GravityMultiplier = 2;
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_GroundCheckDistance = 0.1f;
    // Step-cycle length between footsteps; the cycle grows by the stick length per second.
    float m_StepInterval = 0.3f;
    bool footsSoundActive = false;
    // At least two clips: the one just played is kept out of the next pick.
    std::vector<engine::audio::ClipPtr> m_FootstepSounds;

    // ---- fixed tunables ----
    static constexpr float moveSpeed = 10;
    static constexpr float turnSpeed = 180;
    static constexpr float lerpSpeed = 10;
    static constexpr float gravity = 10;
    static constexpr float jumpRange = 10;

    // ---- scene references; the body, animator, capsule and audio source are found on the
    // hero at start when left empty ----
    engine::Ref<engine::GameObject> flyingButton;
    engine::Ref<engine::physics::RigidBody> m_Rigidbody;
    engine::Ref<engine::anim::Animator> m_Animator;
    engine::Ref<engine::physics::CapsuleCollider> m_Capsule;
    int GroundLayer = state::layer::heroGroundMask;
    int HeadLayer = state::layer::heroHeadMask;
    engine::Ref<engine::audio::AudioSource> m_AudioSource;
    engine::Ref<engine::fx::LineRenderer> Rope;
    engine::Ref<engine::GameObject> RefRopeOrigin;
    // Has a clip player of its own (the rope end's sway).
    engine::Ref<engine::GameObject> RefRopeEnd;
    engine::Transform* myTransform = nullptr;
    // Measured only: distGround comes from its height.
    engine::Ref<engine::physics::BoxCollider> boxCollider;
    int CrawlerGround = state::layer::crawlerGroundMask;
    engine::Ref<engine::ui::OnScreenJoystick> WalkJoystick;
    engine::Ref<engine::ui::OnScreenJoystick> CrawlJoystick;
    // The camera object; its parent is the camera rig the wall step moves.
    engine::Ref<engine::GameObject> Cam;
    // Carries the super kick's sphere trigger.
    engine::Ref<engine::GameObject> superkick;
    engine::audio::ClipPtr SwingSound;

    // ---- state ----
    CharacterCameraMode CameraMode = CharacterCameraMode::Adventure;
    bool m_IsGrounded = false;
    std::optional<bool> mFlyButtonTouchable;  // what the fly button's widgets were last told
    float m_OrigGroundCheckDistance = 0.1f;
    float m_TurnAmount = 0;  // radians
    float m_ForwardAmount = 0;
    engine::Vec3 m_GroundNormal{0, 1, 0};
    float m_CapsuleHeight = 0;
    engine::Vec3 m_CapsuleCenter{0, 0, 0};
    bool m_Crouching = false;
    bool dead = false;
    float m_StepCycle = 0;
    float m_NextStep = 0;
    float m_Yaw = 0;
    bool Swing = false;
    bool Roll = false;
    bool docking = false;
    bool DontCheckRope = false;
    engine::Vec3 myNormal{0, 1, 0};
    engine::Vec3 surfaceNormal{0, 1, 0};
    float distGround = 0;
    bool jumping = false;
    bool Kick = false;
    bool Punch = false;
    int Kicked = 0;
    int Punched = 0;
    // The hero is moving on the ground.
    inline static bool checkMovement = false;

    // ---- operations ----
    // The whole locomotion step; called by the input driver once per physics step.
    void Move(engine::Vec3 move, bool crouch, bool jump, bool dock);
    void die();
    void OnDeath();
    void kicking();
    void kickoff();
    void checkrope();

    // ---- parts of the step, for the wall step and tests ----
    void CheckGroundStatus();
    // Whether the headroom probe finds something above a standing hero.
    bool headroomBlocked() const;
    void ProgressStepCycle(float speed);
    void PlayFootStepAudio();
    void showRope(bool show);
    void playSwingSound();
    WallCrawler* wallCrawler() const { return mCrawler.get(); }
    // The base layer's current state is `name`.
    bool inBaseState(std::string_view name) const;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onRootMotion(const engine::anim::RootMotion& motion) override;

  private:
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool crouch, bool jump);
    void HandleAirborneMovement();
    void ScaleCapsuleForCrouching(bool crouch);
    void PreventStandingInLowHeadroom();
    void UpdateAnimator(const engine::Vec3& move);
    void setRootMotion(bool on);
    void setRopeEndAnimation(bool on);
    void resolveReferences();
    // `blow` numbers the blow the reset belongs to.
    engine::Sequence KickSetToZero(std::uint64_t blow);
    engine::Sequence PunchSetToZero(std::uint64_t blow);

    engine::Ref<WallCrawler> mCrawler;
    bool mWarnedFootsteps = false;
    // Blows started so far; a reset only ends the latest one.
    std::uint64_t mKickBlows = 0;
    std::uint64_t mPunchBlows = 0;
};

}  // namespace game::player
