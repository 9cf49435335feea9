#pragma once
// WallCrawler: the wall step of the hero's ground rig. ThirdPersonCharacter::Move runs it
// first in every physics step. It sticks the hero to climbable surfaces (the CrawlerGround
// mask of the character) and crawls him over them like a spider, in any orientation, with
// the crawl joystick. He gets there by a wall jump (jump with a climbable face straight
// ahead within jumpRange: he snaps onto it at once) or by a web-zip (the "Dock" button: a
// rope shoots along the camera's view up to zipRange and pulls him to the hit point over
// about one second). He leaves by jumping, or by reaching a level surface.
//
// The state it works on (myNormal, jumping, docking, CameraMode...) lives on the character;
// this component holds the camera-rig offsets and the zip sequence. Exactly one of the two
// on-screen joysticks is shown: walk outside crawl mode, crawl in it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace game::player {

class ThirdPersonCharacter;

class WallCrawler : public engine::Component {
  public:
    // Local position of the camera's parent (the camera rig) while crawling and standing.
    engine::Vec3 crawlCameraOffset{0, 1.5f, -1};
    engine::Vec3 standingCameraOffset{0.75f, 3.8f, 0.3f};
    // Reach of the zip ray from the camera.
    float zipRange = 300;
    // Within this many degrees of level the hero lets go of the surface.
    float levelAngle = 4;
    // Length of the ray that finds the surface under a crawling hero. It must reach the face
    // from where a zip leaves him (distGround + 1 off it, the ray starting 0.2 further out),
    // or he would let go the moment he lands.
    float crawlRayLength = 2.5f;

    // The wall step: nothing while a placement or a zip runs.
    void wallStep(bool jump, bool dock);
    // Instant placement onto a surface.
    void JumpToWall(const engine::Vec3& point, const engine::Vec3& normal);
    // Starts the zip toward a surface.
    void JumpTowardsWall(const engine::Vec3& point, const engine::Vec3& normal);
    void JumpNow(const engine::Vec3& dstPos, const engine::Quat& dstRot,
                 const engine::Vec3& normal);

    void showCrawlJoystick();
    void showWalkJoystick();
    void setCameraRigOffset(const engine::Vec3& offset);
    bool zipping() const { return mZipping; }

    ThirdPersonCharacter* character() const;

    void onCreate() override;
    void onStart() override;

  private:
    engine::Sequence jumpTowardsWallTime(engine::Vec3 origin, engine::Vec3 destination,
                                         engine::Quat rotation, engine::Vec3 normal);
    bool zip(ThirdPersonCharacter& c);
    bool wallJump(ThirdPersonCharacter& c);
    void crawl(ThirdPersonCharacter& c);
    void leaveSurface(ThirdPersonCharacter& c);
    // Forward along the surface, keeping the hero's right, with `normal` as up.
    engine::Quat surfaceRotation(const engine::Vec3& normal) const;
    void setKinematic(bool kinematic);
    void setGravity(bool on);

    mutable engine::Ref<ThirdPersonCharacter> mCharacter;
    bool mZipping = false;
};

}  // namespace game::player
