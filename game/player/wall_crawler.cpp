/*
 * Puts the hero onto climbable surfaces, crawls him over them and lets him off again. Each step
 * wallStep tries at most one of zip and wallJump, dock first, then crawls if the mode is Crawller.
 * Both ways on set the character's jumping flag and make the body kinematic until he is placed:
 * the wall jump within one call, the zip in a sequence over many frames. While that flag is set
 * wallStep does nothing. Every placement must leave myNormal set, because crawl casts its ray
 * against it to find the surface again.
 */
#include "game/player/wall_crawler.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/fx/line_renderer.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/on_screen_joystick.h"
#include "game/player/third_person_character.h"

namespace game::player {

using engine::Quat;
using engine::Vec3;
namespace physics = engine::physics;

namespace {

constexpr Vec3 kUp{0, 1, 0};
constexpr float kReachSlack = 1e-3f;
// Squared length of right x normal below which his right is within 30 degrees of the normal.
constexpr float kSidewaysCross = 0.25f;

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN and the
// level test in crawl would fail; the clamp prevents that.
float angleBetweenDirections(const Vec3& a, const Vec3& b) {
    const float d = std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f);
    return std::acos(d) * engine::kRadToDeg;
}

}  // namespace

void WallCrawler::onCreate() {
    character();
}

void WallCrawler::onStart() {
    character();
}

// Looks the character up on first use and keeps it. An empty result is not final: the next call
// searches again.
ThirdPersonCharacter* WallCrawler::character() const {
    if (!mCharacter) mCharacter = getComponent<ThirdPersonCharacter>();
    return mCharacter.get();
}

// ---- the wall step ----

void WallCrawler::wallStep(bool jump, bool dock) {
    ThirdPersonCharacter* c = character();
    if (!c || c->jumping) return;
    c->docking = dock;
    if (dock) {
        // A ray that misses ends the step, so he does not crawl while dock is held. A started zip
        // has already taken him out of Crawller, so the crawl below is skipped too.
        if (!zip(*c)) return;
    } else if (jump) {
        // True means he has just been placed on a face, and his first crawl follows in this same
        // step.
        if (!wallJump(*c)) return;
    }
    if (c->CameraMode == CharacterCameraMode::Crawller) crawl(*c);
}

bool WallCrawler::zip(ThirdPersonCharacter& c) {
    engine::GameObject* cam = c.Cam.get();
    auto* physicsWorld = world().system<physics::PhysicsWorld>();
    if (!cam || !physicsWorld) return false;
    const engine::Transform& view = cam->transform();
    auto hit = physicsWorld->raycast(view.position(), view.forward(), zipRange, c.CrawlerGround,
                                     physics::QueryTriggers::Ignore);
    if (!hit) return false;

    // The landing rotation is worked out in here, from his rotation before the half turn below;
    // that turn lasts only until the landing sets the stored rotation.
    JumpTowardsWall(hit->point, hit->normal);
    if (c.CameraMode == CharacterCameraMode::Crawller) {
        c.CameraMode = CharacterCameraMode::Standard;
        Vec3 euler = transform().eulerAngles();
        euler.y += 180;
        transform().setEulerAngles(euler);
    }
    if (auto* anim = c.m_Animator.get()) anim->crossFade("DockFly", 0);
    c.DontCheckRope = true;
    c.showRope(true);
    c.playSwingSound();
    if (auto* rope = c.Rope.get()) {
        if (rope->positionCount() < 2) rope->setPositionCount(2);
        // The hand end; the frame step keeps it on the hand from here on.
        if (auto* origin = c.RefRopeOrigin.get())
            rope->setPosition(1, origin->transform().position());
        rope->setPosition(0, hit->point);
    }
    // Gravity stays off through the flight and the crawl after it, until wallJump or leaveSurface
    // turns it on again.
    setGravity(false);
    return true;
}

bool WallCrawler::wallJump(ThirdPersonCharacter& c) {
    // While crawling, jump means letting go: he keeps only his yaw, which stands him upright, and
    // no new face is looked for in this step.
    if (c.CameraMode == CharacterCameraMode::Crawller) {
        world().log().info("called");
        c.CameraMode = CharacterCameraMode::Standard;
        setCameraRigOffset(crawlCameraOffset);
        showWalkJoystick();
        transform().setEulerAngles(Vec3(0, transform().eulerAngles().y, 0));
        // Off the wall he falls and stands under gravity again.
        setGravity(true);
        return false;
    }
    auto* physicsWorld = world().system<physics::PhysicsWorld>();
    if (!physicsWorld) return false;
    // The ray starts 3 units along his own up axis, not at his feet, and runs along his forward
    // for 10 units plus the slack.
    const engine::Transform& t = transform();
    // A face exactly at the reach counts as within it.
    auto hit = physicsWorld->raycast(t.position() + t.up() * 3.0f, t.forward(),
                                     ThirdPersonCharacter::jumpRange + kReachSlack, c.CrawlerGround,
                                     physics::QueryTriggers::Ignore);
    if (!hit) return false;
    setCameraRigOffset(crawlCameraOffset);
    showCrawlJoystick();
    c.CameraMode = CharacterCameraMode::Crawller;
    JumpToWall(hit->point, hit->normal);
    setGravity(false);
    return true;
}

void WallCrawler::crawl(ThirdPersonCharacter& c) {
    engine::Transform& t = transform();
    // Level enough to stand on: the hero's up within a few degrees of the world's.
    if (angleBetweenDirections(t.up(), kUp) < levelAngle) leaveSurface(c);

    const float dt = world().time().fixedDeltaTime;
    const auto& kit = world().ensureSystem<engine::input::VirtualControls>();
    // With the stick at 1 and a 0.02 s step this turns him 180 * 0.02 = 3.6 degrees.
    t.rotate(Vec3(0, kit.axis("HCrawlJoystick") * ThirdPersonCharacter::turnSpeed * dt, 0));

    // The ray runs against the last surface normal rather than his own down, which lags behind
    // while the slerp below is still turning him.
    std::optional<physics::RaycastHit> hit;
    if (auto* physicsWorld = world().system<physics::PhysicsWorld>())
        hit = physicsWorld->raycast(t.position() + t.up() * 0.2f, -c.myNormal, crawlRayLength,
                                    c.CrawlerGround, physics::QueryTriggers::Ignore);
    // With no surface found the target becomes world up. In 0.02 s steps the blend is 0.2, so a 90
    // degree tilt goes to 72, then 57.6, and falls below levelAngle after 14 steps, when the level
    // test lets him go.
    c.surfaceNormal = hit ? hit->normal : kUp;
    c.myNormal = c.surfaceNormal;

    const Quat target = surfaceRotation(c.myNormal);
    t.setRotation(
        glm::slerp(t.rotation(), target, std::min(1.0f, ThirdPersonCharacter::lerpSpeed * dt)));
    // The forward vector is read after the rotation and is already in world space, so he moves
    // along the newly blended direction.
    t.translate(t.forward() * (kit.axis("VCrawlJoystick") * ThirdPersonCharacter::moveSpeed * dt),
                engine::Space::World);
}

void WallCrawler::leaveSurface(ThirdPersonCharacter& c) {
    c.CameraMode = CharacterCameraMode::Standard;
    transform().setEulerAngles(Vec3(0, transform().eulerAngles().y, 0));
    setCameraRigOffset(standingCameraOffset);
    showWalkJoystick();
    c.m_GroundCheckDistance = 0.3f;
    setGravity(true);
}

// ---- placements ----

void WallCrawler::JumpToWall(const Vec3& point, const Vec3& normal) {
    ThirdPersonCharacter* c = character();
    if (!c) return;
    c->jumping = true;
    setKinematic(true);
    // Stands him off the face along its normal: with distGround 1, a hit at x = 5 and normal (-1,
    // 0, 0) put him at x = 3.5.
    const Vec3 destination = point + normal * (c->distGround + 0.5f);
    JumpNow(destination, surfaceRotation(normal), normal);
}

void WallCrawler::JumpTowardsWall(const Vec3& point, const Vec3& normal) {
    ThirdPersonCharacter* c = character();
    if (!c) return;
    c->jumping = true;
    setKinematic(true);
    const Vec3 origin = transform().position();
    // The gap and crawlRayLength belong together: the crawl ray starts 0.2 further out, so on a
    // flat face 2.5 suffices only up to distGround 1.3 (1.3 + 1 + 0.2). Raise one with the other.
    const Vec3 destination = point + normal * (c->distGround + 1.0f);
    startSequence(jumpTowardsWallTime(origin, destination, surfaceRotation(normal), normal));
}

// The order matters: he is moved while still kinematic, then made dynamic with his velocities
// cleared, and only then does clearing jumping let wallStep run again.
void WallCrawler::JumpNow(const Vec3& dstPos, const Quat& dstRot, const Vec3& normal) {
    transform().setPositionAndRotation(dstPos, dstRot);
    ThirdPersonCharacter* c = character();
    if (c) c->myNormal = normal;
    setKinematic(false);
    if (c) c->jumping = false;
}

// The arguments are taken by value because the sequence goes on after its caller has returned.
engine::Sequence WallCrawler::jumpTowardsWallTime(Vec3 origin, Vec3 destination, Quat rotation,
                                                  Vec3 normal) {
    mZipping = true;
    float t = 0;
    do {
        // The sum of frame times is used directly as the blend, so a zip takes about one second at
        // any distance. Frames of 0.4 s give 0.4, 0.8 and 1.2, the last capped at 1 so he does not
        // overshoot.
        t += world().time().deltaTime;
        transform().setPosition(glm::mix(origin, destination, std::min(t, 1.0f)));
        co_await engine::wait::frame();
    } while (t < 1);

    // Cleared before the character check, so zipping() does not stay true if the character is
    // gone.
    mZipping = false;
    ThirdPersonCharacter* c = character();
    if (!c) co_return;
    setCameraRigOffset(crawlCameraOffset);
    showCrawlJoystick();
    c->CameraMode = CharacterCameraMode::Crawller;
    c->DontCheckRope = false;
    c->showRope(false);
    transform().setRotation(rotation);
    c->myNormal = normal;
    setKinematic(false);
    c->jumping = false;
}

// ---- the camera rig and the joysticks ----

void WallCrawler::setCameraRigOffset(const Vec3& offset) {
    ThirdPersonCharacter* c = character();
    if (!c || !c->Cam) return;
    if (engine::Transform* rig = c->Cam->transform().parent()) rig->setLocalPosition(offset);
}

void WallCrawler::showCrawlJoystick() {
    ThirdPersonCharacter* c = character();
    if (!c) return;
    if (auto* crawl = c->CrawlJoystick.get()) crawl->gameObject().setActive(true);
    if (auto* walk = c->WalkJoystick.get()) {
        // The stick is released while its object is still active, then hidden; showWalkJoystick
        // keeps the same order.
        walk->release();
        walk->gameObject().setActive(false);
    }
}

void WallCrawler::showWalkJoystick() {
    ThirdPersonCharacter* c = character();
    if (!c) return;
    if (auto* walk = c->WalkJoystick.get()) walk->gameObject().setActive(true);
    if (auto* crawl = c->CrawlJoystick.get()) {
        crawl->release();
        crawl->gameObject().setActive(false);
    }
}

// ---- helpers ----

Quat WallCrawler::surfaceRotation(const Vec3& normal) const {
    const engine::Transform& t = transform();
    // The cross product is at right angles to both his right and the normal. With right (1, 0, 0)
    // and a wall ahead of normal (0, 0, -1) it gives (0, 1, 0), so he faces up the wall.
    Vec3 forward = glm::cross(t.right(), normal);
    // His right may lie along the normal: he zipped to a wall beside him rather than ahead.
    // Crawl up the face then (world up laid on it), not sideways along it.
    if (glm::dot(forward, forward) < kSidewaysCross) forward = kUp - normal * glm::dot(kUp, normal);
    // On a ceiling or a floor up has no direction on the face: keep his own forward.
    if (glm::dot(forward, forward) < 1e-8f)
        forward = t.forward() - normal * glm::dot(t.forward(), normal);
    // No usable direction is left, and normalizing a near-zero vector would give NaN, so he keeps
    // his rotation.
    if (glm::dot(forward, forward) < 1e-8f) return t.rotation();
    return engine::lookRotation(glm::normalize(forward), normal);
}

void WallCrawler::setKinematic(bool kinematic) {
    ThirdPersonCharacter* c = character();
    auto* body = c ? c->m_Rigidbody.get() : nullptr;
    if (!body) return;
    body->setKinematic(kinematic);
    // A placed hero starts still: on a wall no friction would ever stop a leftover slide.
    if (!kinematic) {
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
    }
}

void WallCrawler::setGravity(bool on) {
    ThirdPersonCharacter* c = character();
    if (auto* body = c ? c->m_Rigidbody.get() : nullptr) body->setUseGravity(on);
}

}  // namespace game::player
