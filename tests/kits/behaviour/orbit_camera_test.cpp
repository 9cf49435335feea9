/*
 * Places an OrbitCamera behind a hero in a small physics scene, runs frames of a sixtieth of a
 * second and reads back the rig's pose, angles, offsets and field of view. The tests set targets,
 * limits, walls or scripted input first and then let the frames apply them. Two kinds of change
 * run through the checks: some take effect within one frame, such as the first placement and the
 * pull in front of a wall, while others ease over many, such as the way back out. For the eased
 * ones the tests look early for a value in between and then run 120 frames, two seconds, to let it
 * settle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/world.h"
#include "engine/input/script_input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "kits/behaviour/behaviour.h"

namespace kits::behaviour {
namespace {

using engine::Vec3;
namespace physics = engine::physics;

// Two separate layers, so a collision mask can leave out the walls without leaving out the hero.
constexpr int kPlayerLayer = 9;
constexpr int kWallLayer = 10;

// A hero at the origin facing +Z with his own capsule and cape, and a camera rig orbiting him with
// the default offsets: pivot 1.7 m up, camera 3 m behind, so the rig rests at (0, 1.7, -3).
class OrbitRig : public testing::Test {
  protected:
    void SetUp() override {
        hero.setLayer(kPlayerLayer);
        // A kinematic body is not moved by gravity or contacts, so the hero stays exactly where a
        // test puts him.
        hero.addComponent<physics::RigidBody>().setKinematic(true);
        auto& capsule = hero.addComponent<physics::CapsuleCollider>();
        capsule.setRadius(0.4f);
        capsule.setHeight(1.8f);
        // The capsule reaches from the ground to 1.8 m, so the pivot at 1.7 m lies inside it and a
        // check from there starts within the hero's own collider.
        capsule.setCentre({0, 0.9f, 0});
        // A solid part of the hero right between the pivot and the camera.
        auto& cape = world.createObject("Cape", &hero.transform());
        // The cape fills z from -0.45 to -0.35 and y from 1.1 to 1.9, which puts it across the
        // straight line from the pivot to the resting camera.
        cape.transform().setLocalPosition({0, 1.5f, -0.4f});
        cape.addComponent<physics::BoxCollider>().setSize({0.6f, 0.8f, 0.1f});
        camera.setFieldOfView(50);
        orbit.setTarget(&hero);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(1.0 / 60);
    }
    // A wall across the view between the hero and the rig, `z` behind the hero.
    engine::GameObject& wallAt(float z, int layer = kWallLayer) {
        // z is a world coordinate, so behind the hero means a negative value. The wall is 10 m
        // wide and high, leaving no way round it, and its near face lies at z + 0.1.
        engine::GameObject& wall = world.createObject("Wall");
        wall.setLayer(layer);
        wall.transform().setPosition({0, 1.7f, z});
        wall.addComponent<physics::BoxCollider>().setSize({10, 10, 0.2f});
        return wall;
    }
    // Measures from a fixed point, so it holds only while the hero stands at the origin with the
    // default pivot offset.
    float distanceFromPivot() const {
        return glm::length(rig.transform().position() - Vec3(0, 1.7f, 0));
    }

    engine::World world;
    engine::GameObject& hero = world.createObject("Hero");
    engine::GameObject& rig = world.createObject("Rig");
    engine::render::Camera& camera = rig.addComponent<engine::render::Camera>();
    OrbitCamera& orbit = rig.addComponent<OrbitCamera>();
};

TEST_F(OrbitRig, RestsBehindTheTargetLookingTheWayItFaces) {
    // One frame is enough because the rig starts at its place instead of easing towards it.
    frames(1);
    const Vec3 p = rig.transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 1.7f, 1e-4f);
    EXPECT_NEAR(p.z, -3, 1e-4f);
    EXPECT_NEAR(rig.transform().forward().z, 1, 1e-4f);
    EXPECT_FALSE(orbit.blocked()) << "the hero's own colliders do not pull the camera in";
}

TEST_F(OrbitRig, StartsBehindATargetThatFacesElsewhere) {
    // The turn comes before the first frame, so the starting angle is taken from the hero. Facing
    // +X puts the place behind him at x = -3.
    hero.transform().setRotation(engine::angleAxis(90, engine::axis::up));  // facing +X
    frames(1);
    EXPECT_NEAR(orbit.horizontalAngle(), 90, 1e-3f);
    EXPECT_NEAR(rig.transform().position().x, -3, 1e-3f);
}

struct WallCase {
    const char* name;
    float wallZ;        // centre of a 0.2 m thick wall
    int collisionMask;  // of the camera
    float expectedDistance;
    friend void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }
};

class WallBetween : public OrbitRig, public testing::WithParamInterface<WallCase> {};

// For the wall at -1.5 the near face is 1.4 m from the pivot, and the 0.2 m sphere stops with its
// centre at 1.2 m. The wall at -5 has its face at 4.9 m, beyond the 3 m orbit, so the camera keeps
// its full distance.
TEST_P(WallBetween, PullsTheCameraInFrontOfTheHit) {
    const WallCase& c = GetParam();
    wallAt(c.wallZ);
    orbit.setCollisionMask(c.collisionMask);
    frames(1);
    EXPECT_NEAR(distanceFromPivot(), c.expectedDistance, 0.05f);
    // 2.9 separates the open distance of 3 from the longest blocked one, 2.5.
    EXPECT_EQ(orbit.blocked(), c.expectedDistance < 2.9f);
    // Whatever happens the camera stays on the hero's side of the wall.
    if (orbit.blocked()) {
        // wallZ + 0.1 is the wall's near face. With the wall at -1.5 the rig must stay above -1.4
        // and rests near -1.2.
        EXPECT_GT(rig.transform().position().z, c.wallZ + 0.1f);
    }
}

// The wall's near face is 0.1 m nearer than its centre; the rig's 0.2 m sphere stops short.
INSTANTIATE_TEST_SUITE_P(
    Cases, WallBetween,
    testing::Values(WallCase{"NoWallInReach", -5, ~0, 3},
                    WallCase{"WallHalfWay", -1.5f, ~0, 1.5f - 0.1f - 0.2f},
                    WallCase{"WallCloseBehind", -0.8f, ~0, 0.8f - 0.1f - 0.2f},
                    WallCase{"WallJustInsideTheReach", -2.8f, ~0, 2.8f - 0.1f - 0.2f},
                    WallCase{"WallLayerIgnored", -1.5f, ~physics::layerBit(kWallLayer), 3}),
    [](const testing::TestParamInfo<WallCase>& testCase) {
        return std::string(testCase.param.name);
    });

TEST_F(OrbitRig, SnapsInAtOnceAndEasesBackOutWhenTheWallGoes) {
    engine::GameObject& wall = wallAt(-1.5f);
    frames(1);
    const float pulled = distanceFromPivot();
    ASSERT_LT(pulled, 1.3f);
    world.destroy(wall);
    // The wall goes only at the end of the first frame, so two are needed before the camera can
    // start back out.
    frames(2);
    const float soon = distanceFromPivot();
    EXPECT_GT(soon, pulled);
    EXPECT_LT(soon, 2.9f) << "not straight back out";
    frames(120);
    EXPECT_NEAR(distanceFromPivot(), 3, 1e-3f);
    EXPECT_FALSE(orbit.blocked());
}

TEST_F(OrbitRig, FieldOfViewEasesToASetValueAndResetsToTheDefault) {
    frames(1);
    EXPECT_FLOAT_EQ(orbit.defaultFOV(), 50) << "the default comes from the camera";
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 50);

    // Setting a value moves only the target, which can be read at once. The camera's own angle
    // follows over the next frames.
    orbit.setFOV(70);
    EXPECT_FLOAT_EQ(orbit.targetFOV(), 70);
    frames(2);
    EXPECT_GT(camera.fieldOfView(), 50);
    EXPECT_LT(camera.fieldOfView(), 70) << "eased, not jumped";
    frames(120);
    EXPECT_NEAR(camera.fieldOfView(), 70, 1e-2f);

    orbit.resetFOV();
    EXPECT_FLOAT_EQ(orbit.targetFOV(), 50);
    frames(120);
    EXPECT_NEAR(camera.fieldOfView(), 50, 1e-2f);
    EXPECT_NEAR(orbit.fieldOfView(), 50, 1e-2f);

    // An impossible value is dropped and not clamped, so the target stays at the 50 set by the
    // reset.
    orbit.setFOV(500);
    EXPECT_FLOAT_EQ(orbit.targetFOV(), 50) << "refused";
}

TEST_F(OrbitRig, TargetOffsetsEaseInAndResetToTheDefaults) {
    frames(1);
    const Vec3 pivot(0.5f, 1.2f, 0);
    const Vec3 cam(0, 0.5f, -6);
    orbit.setTargetOffsets(pivot, cam);
    frames(120);
    EXPECT_NEAR(glm::length(orbit.currentPivotOffset() - pivot), 0, 1e-3f);
    EXPECT_NEAR(glm::length(orbit.currentCamOffset() - cam), 0, 1e-3f);
    // The rig rests at the pivot offset plus the camera offset: (0.5, 1.2, 0) and (0, 0.5, -6)
    // give (0.5, 1.7, -6). The sum is this simple because the hero stands at the origin facing +Z.
    const Vec3 p = rig.transform().position();
    EXPECT_NEAR(p.x, 0.5f, 1e-3f);
    EXPECT_NEAR(p.y, 1.7f, 1e-3f);
    EXPECT_NEAR(p.z, -6, 1e-3f);

    orbit.resetTargetOffsets();
    // The reset puts the targets back at once, while the rig itself needs the frames below to
    // return.
    EXPECT_EQ(orbit.targetPivotOffset(), orbit.pivotOffset());
    EXPECT_EQ(orbit.targetCamOffset(), orbit.camOffset());
    frames(120);
    EXPECT_NEAR(rig.transform().position().z, -3, 1e-3f);
    EXPECT_NEAR(rig.transform().position().x, 0, 1e-3f);
}

TEST_F(OrbitRig, LookingUpStopsAtTheVerticalLimitWhichFlightCanRaise) {
    engine::input::ScriptInput script(world);
    script.setAxis("Mouse Y", 10);  // far more than any limit, every frame
    frames(5);
    EXPECT_FLOAT_EQ(orbit.verticalAngle(), orbit.maxVerticalAngle());
    // The camera circles the pivot, so tilting the view up swings the rig below the pivot's 1.7 m.
    EXPECT_LT(rig.transform().position().y, 1.7f) << "looking up puts the camera low";
    EXPECT_GT(rig.transform().forward().y, 0);

    // The limit eases to its new value and the axis, still held at 10, pushes the angle up along
    // with it.
    orbit.setMaxVerticalAngle(60);
    EXPECT_FLOAT_EQ(orbit.targetMaxVerticalAngle(), 60);
    frames(120);
    EXPECT_NEAR(orbit.verticalAngle(), 60, 0.01f);

    // The axis still pushes upwards, so it is the returning limit alone that brings the angle back
    // down.
    orbit.resetMaxVerticalAngle();
    frames(120);
    EXPECT_NEAR(orbit.verticalAngle(), orbit.maxVerticalAngle(), 0.01f);

    script.setAxis("Mouse Y", -10);
    frames(5);
    EXPECT_FLOAT_EQ(orbit.verticalAngle(), orbit.minVerticalAngle());
}

TEST_F(OrbitRig, MouseStickAndTouchAllTurnTheView) {
    engine::input::ScriptInput script(world);
    frames(1);
    script.setAxis("Mouse X", 1);
    frames(1);
    EXPECT_NEAR(orbit.horizontalAngle(), 3, 1e-3f);
    // Each input is set back to zero before the next one is tried, so that every turn comes from a
    // single source.
    script.setAxis("Mouse X", 0);
    script.setJoystickAxis("HorizontalLook", 1);
    frames(6);
    // The stick turns at a rate: six frames are a tenth of a second, and 180 degrees a second
    // gives 18, on top of the mouse's 3.
    EXPECT_NEAR(orbit.horizontalAngle(), 3 + 180.0f / 10, 0.05f);
    script.setJoystickAxis("HorizontalLook", 0);
    script.setTouchAxis("Look X", -0.1f);
    frames(1);
    // A touch value of -0.1 takes 9 degrees off in one frame, which leaves 3 + 18 - 9 = 12.
    EXPECT_NEAR(orbit.horizontalAngle(), 3 + 18 - 9, 0.05f);
}

TEST_F(OrbitRig, AfterAMomentWithoutLookingTheViewSwingsBehindAMovingHero) {
    engine::input::ScriptInput script(world);
    orbit.setRecentre(1, 3);
    frames(1);
    orbit.setAngles(50, 0);
    // Moves the hero before each frame, by 0.1 m or 6 m a second in the calls below. His rotation
    // is never touched, so he faces +Z even when he moves backwards, and the angle behind him
    // stays 0.
    auto walk = [&](Vec3 step, int n) {
        for (int i = 0; i < n; ++i) {
            hero.transform().setPosition(hero.transform().position() + step);
            frames(1);
        }
    };
    frames(120);
    EXPECT_NEAR(orbit.horizontalAngle(), 50, 1e-3f) << "standing still: the view stays";
    walk({0, 0, -0.1f}, 120);
    EXPECT_NEAR(orbit.horizontalAngle(), 50, 1e-3f) << "running at the camera: it stays";
    // A tiny turn is enough to count as looking. At 3 degrees per unit it adds 0.03 a frame, about
    // 3.6 degrees over the 120 frames.
    script.setAxis("Mouse X", 0.01f);
    walk({0, 0, 0.1f}, 120);
    EXPECT_GT(orbit.horizontalAngle(), 50) << "the player keeps turning it: his view wins";
    script.setAxis("Mouse X", 0);
    const float turned = orbit.horizontalAngle();
    // Thirty frames are half a second, short of the one second delay that starts when the mouse
    // stops.
    walk({0, 0, 0.1f}, 30);
    EXPECT_NEAR(orbit.horizontalAngle(), turned, 1e-3f) << "within the delay";
    walk({0, 0, 0.1f}, 120);
    EXPECT_NEAR(orbit.horizontalAngle(), 0, 2) << "behind him, looking the way he faces";
}

TEST_F(OrbitRig, ADisabledCameraLeavesTheRigWhereItIs) {
    frames(1);
    // Disabled before the rig is moved, so nothing writes to the transform and the position can be
    // compared exactly.
    orbit.setEnabled(false);
    rig.transform().setPosition({10, 10, 10});  // a cut scene takes the camera
    hero.transform().setPosition({0, 0, 5});
    frames(3);
    EXPECT_EQ(rig.transform().position(), Vec3(10, 10, 10));
    orbit.setEnabled(true);
    frames(1);
    // The hero is at z = 5, so the place behind him is 5 - 3 = 2. One frame reaches it, with no
    // glide from the cut scene's position.
    EXPECT_NEAR(rig.transform().position().z, 2, 1e-3f) << "back behind the hero";
}

TEST_F(OrbitRig, PausedTimeHoldsTheView) {
    engine::input::ScriptInput script(world);
    frames(1);
    world.setTimeScale(0);
    script.setAxis("Mouse X", 1);
    // With time running, three frames of this mouse input would turn the view by 9 degrees.
    frames(3);
    EXPECT_NEAR(orbit.horizontalAngle(), 0, 1e-4f);
}

TEST_F(OrbitRig, BadSettingsAreRefusedWithAMessage) {
    // The lower limit is above the upper one, so the pair is refused and the old minimum of -60
    // stays.
    orbit.setVerticalAngleLimits(40, -10);
    EXPECT_FLOAT_EQ(orbit.minVerticalAngle(), -60);
    orbit.setCollisionRadius(0);
    EXPECT_FLOAT_EQ(orbit.collisionRadius(), 0.2f);
    // A NaN in one component is enough to have the offsets refused; the pivot target keeps its
    // default.
    orbit.setTargetOffsets({std::nanf(""), 0, 0}, {0, 0, -3});
    EXPECT_EQ(orbit.targetPivotOffset(), orbit.pivotOffset());
    // Three calls were refused, so there must be at least three messages; other lines in the log
    // do no harm.
    EXPECT_GE(world.log().lines().size(), 3u);
}

// A camera that sits below its rig (the hero's crawl offset does this) must not end up under
// the street: the line from the pivot to the lens is kept clear, not just the one to the rig.
TEST(OrbitLens, ACameraBelowItsRigStaysAboveTheFloor) {
    engine::World world;
    engine::GameObject& floor = world.createObject("Floor");
    floor.setLayer(kWallLayer);
    // The slab is 1 m thick and centred at -0.5, so its top is at y = 0.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<physics::BoxCollider>().setSize({40, 1, 40});
    engine::GameObject& hero = world.createObject("Hero");
    hero.setLayer(kPlayerLayer);
    engine::GameObject& rig = world.createObject("Rig");
    auto& orbit = rig.addComponent<OrbitCamera>();
    orbit.setTarget(&hero);
    engine::GameObject& lens = world.createObject("Lens", &rig.transform());
    // The rig rests at 1.7 m, which would put the lens at 1.7 - 3 = -1.3, below the floor's top.
    // The rig itself is well clear of the floor, so only a check that includes the lens notices.
    lens.transform().setLocalPosition({0, -3, 0});
    lens.addComponent<engine::render::Camera>();
    for (int i = 0; i < 10; ++i)
        world.frame(1.0 / 60);
    EXPECT_GT(lens.transform().position().y, 0.0f);
    EXPECT_TRUE(orbit.blocked());
    // Lifted well clear of the floor, the lens goes back where its rig puts it.
    floor.transform().setPosition({0, -10, 0});
    for (int i = 0; i < 120; ++i)
        world.frame(1.0 / 60);
    EXPECT_NEAR(lens.transform().position().y, 1.7f - 3, 0.05f);
    EXPECT_FALSE(orbit.blocked());
}

}  // namespace
}  // namespace kits::behaviour
