/*
 * Walks the hero to a goal and turns the main camera towards one by writing scripted stick and
 * mouse axes, never by moving an object itself. HeroWalk and ViewTurn both advance one step per
 * update call, which returns Going, Done or Failed and fills mProblem on failure. A walk plans a
 * path over the navigation mesh, follows its corners, and turns each heading into stick values
 * relative to the camera. Neither update lets go of its axes on Done or Failed: release does that,
 * and the destructors call it.
 */
#include "app/scenario_steering.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/script_input.h"
#include "engine/input/virtual_controls.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/player/third_person_character.h"
#include "game/player/third_person_user_control.h"
#include "kits/vehicle/vehicle_control.h"

namespace app {

using engine::GameObject;
using engine::Vec3;
using game::player::ThirdPersonUserControl;

namespace {

// A path is planned afresh this often even when nothing is wrong, as the hero or the goal may have
// moved.
constexpr float kReplanSeconds = 0.5f;
// A re-plan may fail for a moment (the hero in the air over a kerb); longer, the way is lost.
constexpr float kLostPathSeconds = 2.0f;
// Metres on the ground within which a corner counts as passed; also how close to the end of a
// partial path the walk gives up.
constexpr float kCornerReached = 0.6f;
// Metres from the current leg before a re-plan is considered; a clear line to the corner still
// prevents it.
constexpr float kOffPath = 2.0f;
// Less headway than this over the window is being stuck.
constexpr float kStuckWindow = 1.0f;
constexpr float kStuckHeadway = 0.3f;
// Shorter than kStuckWindow, so a nudge has normally run out when the next window closes and a
// hero still stuck is nudged to the other side.
constexpr float kNudgeSeconds = 0.6f;
constexpr float kNudgeDegrees = 65.0f;
// The hero's body when he has no capsule: feet at his position.
constexpr float kBodyRadius = 0.35f;
constexpr float kBodyHeight = 1.8f;

// Drops the height, so that distances and headings are measured on the ground alone.
Vec3 flat(const Vec3& v) {
    return {v.x, 0, v.z};
}

float flatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(flat(a - b));
}

std::string at(const Vec3& p) {
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

// A goal's colliders may sit on its children, so a descendant counts as the goal too.
bool isPartOf(const GameObject& object, const GameObject& whole) {
    return &object == &whole || object.transform().isChildOf(whole.transform());
}

// The hero's body as two spheres, feet and head, of his capsule's radius.
struct Body {
    float radius = kBodyRadius;
    float height = kBodyHeight;
};

Body bodyOf(const GameObject& hero) {
    Body b;
    if (const auto* capsule = hero.getComponent<engine::physics::CapsuleCollider>()) {
        b.radius = capsule->radius();
        // A capsule is at least as tall as its two round ends: radius 0.5 with height 0.6 gives a
        // body 1.0 high.
        b.height = std::max(capsule->height(), 2 * capsule->radius());
    }
    return b;
}

// A body standing at `feet` touches one of the goal's trigger volumes.
bool touchesTrigger(engine::World& world, const Vec3& feet, const Body& body,
                    const GameObject& goal) {
    auto* physics = world.system<engine::physics::PhysicsWorld>();
    if (!physics) return false;
    // Sphere centres one radius in from each end: the default body, 0.35 by 1.8, gets them 0.35
    // and 1.45 above the feet.
    const Vec3 centres[] = {feet + Vec3(0, body.radius, 0),
                            feet + Vec3(0, std::max(body.radius, body.height - body.radius), 0)};
    for (const Vec3& c : centres) {
        for (const engine::physics::Collider* collider :
             physics->overlapSphere(c, body.radius, engine::physics::kAllLayers,
                                    engine::physics::QueryTriggers::Collide))
            if (collider->isTrigger() && isPartOf(collider->gameObject(), goal)) return true;
    }
    return false;
}

// Ground distance decides, with the goal's height allowed one body height either way: for feet at
// 0 and a body of 1.8, a goal at 1.5 can count but one on a roof at 4 can't.
bool near(const Vec3& feet, const Body& body, const Vec3& goal) {
    return flatDistance(feet, goal) <= kArriveDistance && goal.y >= feet.y - body.height &&
           goal.y <= feet.y + body.height;
}

ThirdPersonUserControl* groundControl(const GameObject& hero) {
    auto* control = hero.getComponent<ThirdPersonUserControl>();
    return control && control->isActiveAndEnabled() ? control : nullptr;
}

// The mode decides which axes writeStick uses. Without an enabled walking control on the hero, the
// vehicle control's mode stands in.
int controlModeOf(const GameObject& hero) {
    if (const auto* control = groundControl(hero)) return control->currentControlMode();
    return kits::vehicle::VehicleControl::currentControlMode();
}

// The camera the hero's walking is measured against.
const GameObject* viewOf(engine::World& world, const GameObject& hero) {
    // The walking control's own camera comes first, since his steps are measured against it; the
    // main camera is only the fallback.
    if (const auto* control = groundControl(hero))
        if (const GameObject* cam = control->m_Cam.get()) return cam;
    if (const auto* camera = engine::render::Camera::main(world)) return &camera->gameObject();
    return nullptr;
}

}  // namespace

// Either test is enough: standing near the goal's position, or touching a trigger of the goal,
// whose position may be far from its edge. plan puts the end of a path through the same two tests.
bool heroArrived(engine::World& world, const GameObject& hero, const GameObject& goal) {
    const Body body = bodyOf(hero);
    const Vec3 feet = hero.transform().position();
    return near(feet, body, goal.transform().position()) || touchesTrigger(world, feet, body, goal);
}

// ---- walking ----

HeroWalk::HeroWalk(engine::World& world, engine::input::ScriptInput& script, GameObject& hero,
                   GameObject& goal, std::string goalName)
    : mWorld(world), mScript(script), mHero(hero), mGoal(goal), mGoalName(std::move(goalName)) {
    mWindowStart = hero.transform().position();
}

HeroWalk::~HeroWalk() {
    release();
}

std::string HeroWalk::whereabouts() const {
    const GameObject* hero = mHero.get();
    const GameObject* goal = mGoal.get();
    if (!hero || !goal) return "the hero or the goal is gone";
    const Vec3 p = hero->transform().position();
    // The distance here includes height, unlike the arrival test, so a goal straight overhead
    // still shows as metres away.
    return fmt::format("the hero stands at {}, {:.1f} m from {} at {}{}", at(p),
                       glm::distance(p, goal->transform().position()), mGoalName,
                       at(goal->transform().position()),
                       mWorld.time().timeScale == 0 ? " (the game is paused)" : "");
}

// Needs a live hero and goal, which update checks first. Returning true means there is a path to
// follow, though it may be the previous one; false leaves the reason in mProblem.
bool HeroWalk::plan() {
    const Vec3 from = mHero->transform().position();
    const Vec3 to = mGoal->transform().position();
    auto& nav = mWorld.ensureSystem<engine::nav::NavigationWorld>();
    engine::nav::PathStatus status = engine::nav::PathStatus::Invalid;
    std::vector<Vec3> path = nav.findPath(from, to, &status);
    // Reset before the outcome is known, so that a failed plan also waits out the interval before
    // the timed retry.
    mSincePlan = 0;
    std::string problem;
    if (path.empty() || status == engine::nav::PathStatus::Invalid) {
        problem =
            fmt::format("no path from the hero at {} to {} at {}", at(from), mGoalName, at(to));
    } else {
        // The mesh may stop short of the goal (a roof, a wall): a path is one only if its end
        // is where the hero would count as there.
        const Body body = bodyOf(*mHero);
        const bool endNear = near(path.back(), body, to);
        // A partial path ends inside the goal's trigger but away from its position. update then
        // steers for the path's end, not the goal's position, which the mesh may not reach.
        mPartial = !endNear && touchesTrigger(mWorld, path.back(), body, *mGoal);
        if (!endNear && !mPartial)
            problem = fmt::format(
                "no path to {} at {}: the walkable ground nearest it, at {}, is "
                "{:.1f} m away",
                mGoalName, at(to), at(path.back()), glm::distance(path.back(), to));
    }
    // With a path in hand, failures are forgiven until kLostPathSeconds after the last good plan;
    // with none, the first failure ends the walk.
    if (!problem.empty()) {
        // A walk under way keeps its path through a short loss of the mesh.
        if (mPath.empty() || mSinceGoodPlan >= kLostPathSeconds) {
            mProblem = std::move(problem);
            return false;
        }
        return true;
    }
    mPath = std::move(path);
    // Point 0 is where the path starts, at the hero, so the first corner to head for is 1; a path
    // of one point uses that point.
    mCorner = std::min<std::size_t>(1, mPath.size() - 1);
    mSinceGoodPlan = 0;
    return true;
}

// The order of checks matters: arrival is tested before driving, inactivity and crawling, so a
// hero already at the goal is Done in any of those states.
Steering HeroWalk::update(float dt) {
    GameObject* hero = mHero.get();
    GameObject* goal = mGoal.get();
    if (!hero || hero->destroyed()) {
        mProblem = "the hero is gone";
        return Steering::Failed;
    }
    if (!goal || goal->destroyed()) {
        mProblem = fmt::format("{} is gone", mGoalName);
        return Steering::Failed;
    }
    if (heroArrived(mWorld, *hero, *goal)) return Steering::Done;
    if (const auto* vehicles = kits::vehicle::VehicleControl::instance.get();
        vehicles && vehicles->driving) {
        mProblem = "the hero is driving: go walks him on foot";
        return Steering::Failed;
    }
    if (!hero->activeInHierarchy()) {
        mProblem = "the hero is inactive";
        return Steering::Failed;
    }
    // On a wall the walking stick does nothing; the crawl stick climbs.
    if (const auto* character = hero->getComponent<game::player::ThirdPersonCharacter>();
        character && groundControl(*hero) &&
        character->CameraMode == game::player::CharacterCameraMode::Crawller) {
        mProblem = "the hero crawls on a wall: go walks him on the ground";
        return Steering::Failed;
    }

    const Vec3 feet = hero->transform().position();
    mSincePlan += dt;
    mSinceGoodPlan += dt;

    // Too little headway over a second: plan again and lean sideways for a moment.
    bool stuck = false;
    mWindowTime += dt;
    if (mWindowTime >= kStuckWindow) {
        // No new nudge starts while one is running. Moving 0.2 m in a window of one second is
        // stuck, 0.4 m is not.
        stuck = flatDistance(feet, mWindowStart) < kStuckHeadway && mNudgeTime <= 0;
        mWindowStart = feet;
        mWindowTime = 0;
    }
    if (stuck) {
        mNudgeTime = kNudgeSeconds;
        mNudgeSide = -mNudgeSide;
    }

    bool offPath = false;
    if (!mPath.empty()) {
        // Past corners the hero can walk straight on from.
        auto& nav = mWorld.ensureSystem<engine::nav::NavigationWorld>();
        // A corner is dropped when the hero is close to it or when the mesh is clear in a straight
        // line to the one after. The last point is never dropped, so mCorner stays a valid index.
        while (mCorner + 1 < mPath.size() && (flatDistance(feet, mPath[mCorner]) < kCornerReached ||
                                              !nav.raycast(feet, mPath[mCorner + 1]).hit))
            ++mCorner;
        const Vec3 a = flat(mPath[mCorner > 0 ? mCorner - 1 : 0]);
        const Vec3 b = flat(mPath[mCorner]);
        const Vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // How far along the leg the nearest point to the hero lies, from 0 to 1. For a leg from
        // (0, 0) to (10, 0) and feet at (4, 3), k is 0.4 and he is 3 m off. A leg without length
        // would divide by zero, hence the guard.
        const float k =
            len2 > 1e-6f ? std::clamp(glm::dot(flat(feet) - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        offPath = glm::length(flat(feet) - (a + ab * k)) > kOffPath &&
                  nav.raycast(feet, mPath[mCorner]).hit;
    }
    if (mPath.empty() || mSincePlan >= kReplanSeconds || offPath || stuck)
        if (!plan()) return Steering::Failed;

    // Worked out after planning, because a new path resets mCorner.
    const bool last = mCorner + 1 >= mPath.size();
    if (last && mPartial && flatDistance(feet, mPath.back()) < kCornerReached) {
        // The end of a path that stops inside the trigger: the trigger did not take him.
        mProblem =
            fmt::format("the path ends at {} without reaching {}", at(mPath.back()), mGoalName);
        return Steering::Failed;
    }
    // The last leg heads for the goal itself, not where the path met the mesh.
    const Vec3 aim = last && !mPartial ? goal->transform().position() : mPath[mCorner];
    Vec3 direction = flat(aim - feet);
    // Straight above or below the goal there is no heading on the ground, so the path's end gives
    // one.
    if (glm::dot(direction, direction) < 1e-6f) direction = flat(mPath.back() - feet);
    if (mNudgeTime > 0) {
        mNudgeTime -= dt;
        // Turns the heading aside to get round whatever blocks him; mNudgeSide flips sign with
        // each nudge.
        direction = engine::angleAxis(kNudgeDegrees * mNudgeSide, engine::axis::up) * direction;
    }
    writeStick(direction);
    return Steering::Going;
}

// Takes a heading of any length, as it is scaled to 1 here. A heading of no length lets go of the
// stick.
void HeroWalk::writeStick(Vec3 direction) {
    GameObject* hero = mHero.get();
    const float length = glm::length(direction);
    if (!hero || length < 1e-6f) {
        release();
        return;
    }
    direction /= length;
    // The hero walks along stickV * (camera forward) + stickH * (camera right), both laid flat:
    // solve for the stick that points that sum along the path.
    Vec3 forward = engine::axis::forward;
    Vec3 right = engine::axis::right;
    if (const GameObject* view = viewOf(mWorld, *hero)) {
        forward = flat(view->transform().forward());
        right = flat(view->transform().right());
        // A camera looking straight up or down has no forward left once laid flat, so the
        // control's own m_CamForward is used, or the world's forward without a control.
        if (glm::dot(forward, forward) < 1e-8f) {
            const auto* control = groundControl(*hero);
            forward = control ? control->m_CamForward : engine::axis::forward;
        }
    }
    float v = glm::dot(direction, forward);
    float h = glm::dot(direction, right);
    // Solves two equations, for x and z, by determinants. With forward (0, 1) and right (1, 0) in
    // x and z, det is -1 and a heading of (1, 0) gives v = 0, h = 1. When the two are nearly
    // parallel, the dot products above stand.
    const float det = forward.x * right.z - right.x * forward.z;
    if (std::fabs(det) > 1e-4f) {
        v = (direction.x * right.z - right.x * direction.z) / det;
        h = (forward.x * direction.z - direction.x * forward.z) / det;
    }
    // A solved pair already moves by length 1, so this scaling matters for the dot product
    // fallback.
    const float moved = glm::length(v * forward + h * right);
    if (moved > 1e-6f) {
        v /= moved;
        h /= moved;
    }
    // A tilted camera can ask for more than full stick: pitched down 60 degrees, its flat forward
    // is 0.5 long and walking straight ahead solves to v = 2.
    v = std::clamp(v, -1.0f, 1.0f);
    h = std::clamp(h, -1.0f, 1.0f);

    const int mode = controlModeOf(*hero);
    // Lets go of the old mode's axes before writing the new ones, or they would stay deflected
    // after a switch.
    if (mode != mMode) release();
    mMode = mode;
    if (mode == ThirdPersonUserControl::kTouch) {
        mScript.setJoystickAxis("HorizontalJoystick", h);
        mScript.setJoystickAxis("VerticalJoystick", v);
    } else {
        mScript.setAxis("Horizontal", h);
        mScript.setAxis("Vertical", v);
    }
}

// Undoes only what the mode last written to had set; mMode 0 means nothing is held, so calling it
// twice is harmless.
void HeroWalk::release() {
    if (mMode == ThirdPersonUserControl::kTouch) {
        mScript.setJoystickAxis("HorizontalJoystick", 0);
        mScript.setJoystickAxis("VerticalJoystick", 0);
    } else if (mMode != 0) {
        mScript.clearAxis("Horizontal");
        mScript.clearAxis("Vertical");
    }
    mMode = 0;
}

// ---- looking ----

namespace {

constexpr float kFacedDegrees = 4.0f;
// Mouse units per degree still to turn, and the most a frame may move the mouse: quick
// without overshooting at the orbit camera's mouse speeds.
constexpr float kMousePerDegree = 0.1f;
// Reached at 20 degrees off; closer than that the movement shrinks with the angle.
constexpr float kMostMouse = 2.0f;

float degreesOf(float radians) {
    return radians * engine::kRadToDeg;
}

}  // namespace

ViewTurn::ViewTurn(engine::World& world, engine::input::ScriptInput& script, GameObject& goal,
                   std::string goalName)
    : mWorld(world), mScript(script), mGoal(goal), mGoalName(std::move(goalName)) {}

ViewTurn::~ViewTurn() {
    release();
}

Steering ViewTurn::update() {
    const GameObject* goal = mGoal.get();
    if (!goal || goal->destroyed()) {
        mProblem = fmt::format("{} is gone", mGoalName);
        return Steering::Failed;
    }
    const auto* camera = engine::render::Camera::main(mWorld);
    if (!camera) {
        mProblem = "no main camera";
        return Steering::Failed;
    }
    const engine::Transform& view = camera->gameObject().transform();
    const Vec3 forward = view.forward();
    const Vec3 toGoal = goal->transform().position() - view.position();
    // With the camera on the goal itself there is no direction to face, and normalizing would
    // divide by zero.
    if (glm::dot(toGoal, toGoal) < 1e-6f) {
        mOffBy = 0;
        return Steering::Done;
    }
    const Vec3 want = glm::normalize(toGoal);
    // Rounding can push the dot product just past 1, where acos gives no number; the clamp
    // prevents that.
    mOffBy = degreesOf(std::acos(std::clamp(glm::dot(forward, want), -1.0f, 1.0f)));
    if (mOffBy <= kFacedDegrees) return Steering::Done;

    // Yaw turns from +Z towards +X; pitch is positive looking up.
    const float yawError = std::remainder(
        degreesOf(std::atan2(want.x, want.z) - std::atan2(forward.x, forward.z)), 360.0f);
    const float pitchError = degreesOf(std::asin(std::clamp(want.y, -1.0f, 1.0f)) -
                                       std::asin(std::clamp(forward.y, -1.0f, 1.0f)));
    auto& input = mWorld.ensureSystem<engine::input::Input>();
    if (input.hasAxis("Mouse X") && input.hasAxis("Mouse Y")) {
        mScript.setAxis("Mouse X", std::clamp(yawError * kMousePerDegree, -kMostMouse, kMostMouse));
        mScript.setAxis("Mouse Y",
                        std::clamp(pitchError * kMousePerDegree, -kMostMouse, kMostMouse));
    } else {
        // No mouse bound: the look stick, in full deflection near the end of the turn.
        mScript.setJoystickAxis("HorizontalLook", std::clamp(yawError / 20.0f, -1.0f, 1.0f));
        // Full deflection from 20 degrees off, then in proportion: 5 degrees gives 0.25.
        mScript.setJoystickAxis("VerticalLook", std::clamp(pitchError / 20.0f, -1.0f, 1.0f));
    }
    return Steering::Going;
}

// Covers both mouse and look stick, whichever update used, and touches only axes that exist. It
// goes through the world's systems, so the world must still be alive when a ViewTurn is destroyed.
void ViewTurn::release() {
    auto& input = mWorld.ensureSystem<engine::input::Input>();
    if (input.hasAxis("Mouse X")) mScript.clearAxis("Mouse X");
    if (input.hasAxis("Mouse Y")) mScript.clearAxis("Mouse Y");
    auto& kit = mWorld.ensureSystem<engine::input::VirtualControls>();
    if (kit.hasAxis("HorizontalLook")) mScript.setJoystickAxis("HorizontalLook", 0);
    if (kit.hasAxis("VerticalLook")) mScript.setJoystickAxis("VerticalLook", 0);
}

}  // namespace app
