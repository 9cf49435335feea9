/*
 * Checks how the behaviour manager tells whether the hero stands on ground, is moving or may
 * sprint, and how it reads the stick, turns the body upright and finds the camera. Most tests
 * build a hero over a floor in a fresh World and step it by frames of 0.02 s, since falls, input
 * and turning take effect through frames. The sprint flags are static and outlive each World, so
 * the fixture resets them around every test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller_loader.h"
#include "engine/core/world.h"
#include "engine/input/script_input.h"
#include "engine/physics/physics_world.h"
#include "kits/behaviour/behaviour.h"

namespace kits::behaviour {
namespace {

using engine::Vec3;
namespace physics = engine::physics;

// A layer number, not a mask; physics::layerBit() turns it into the bit that a ground mask needs.
constexpr int kGroundLayer = 8;

// A floor whose top is at y = 0 and a hero standing on it with a capsule 1.8 m tall.
class HeroOnFloor : public testing::Test {
  protected:
    // The flags are reset here as well as in TearDown, so neither an earlier test nor a later one
    // sees a leftover. The floor box is 1 m high and centred at -0.5, which puts its top at 0.
    void SetUp() override {
        BehaviourManager::sprint = false;
        BehaviourManager::canSprint = true;
        floor.setLayer(kGroundLayer);
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<physics::BoxCollider>().setSize({20, 1, 20});
    }
    void TearDown() override {
        BehaviourManager::sprint = false;
        BehaviourManager::canSprint = true;
    }
    // The hero's pivot is at the feet: a 1.8 m capsule centred 0.9 m up spans 0 to 1.8, so height
    // is also the gap to the floor. Rotation is frozen so that the capsule cannot topple.
    BehaviourManager& makeHero(float height, bool feetBox = false) {
        hero = &world.createObject("Hero");
        hero->transform().setPosition({0, height, 0});
        body = &hero->addComponent<physics::RigidBody>();
        body->setConstraints(physics::Freeze::Rotation);
        auto& capsule = hero->addComponent<physics::CapsuleCollider>();
        capsule.setRadius(0.4f);
        capsule.setHeight(1.8f);
        capsule.setCentre({0, 0.9f, 0});
        if (feetBox) {
            // A solid part of the hero poking out below the capsule: it is no ground.
            auto& feet = world.createObject("Feet", &hero->transform());
            feet.addComponent<physics::BoxCollider>().setSize({0.3f, 0.1f, 0.3f});
        }
        return hero->addComponent<BehaviourManager>();
    }

    engine::World world;
    // Created from world, so it must be declared after it.
    engine::GameObject& floor = world.createObject("Floor");
    engine::GameObject* hero = nullptr;
    physics::RigidBody* body = nullptr;
};

struct GroundCase {
    const char* name;
    float height;  // of the hero's feet above the floor
    int groundMask;
    bool feetBox;
    bool grounded;
    // GoogleTest finds this by argument type and prints the case name in place of raw bytes.
    friend void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.name; }
};

class GroundedTest : public HeroOnFloor, public testing::WithParamInterface<GroundCase> {};

TEST_P(GroundedTest, AfterOnePhysicsStep) {
    const GroundCase& c = GetParam();
    BehaviourManager& manager = makeHero(c.height, c.feetBox);
    manager.setGroundMask(c.groundMask);
    world.frame(0.02);
    EXPECT_EQ(manager.isGrounded(), c.grounded);
}

// The default ground distance is 0.1, so a gap of 0.05 counts as standing and 1.0 does not. The
// two rows with a feet box check both sides: the hero's own collider is no ground at 1 m, and at 0
// it must not stop the search before the floor is found.
INSTANTIATE_TEST_SUITE_P(Cases, GroundedTest,
                         testing::Values(GroundCase{"StandingOnTheFloor", 0, ~0, false, true},
                                         GroundCase{"AHairAboveTheFloor", 0.05f, ~0, false, true},
                                         GroundCase{"OnlyGroundLayers", 0,
                                                    physics::layerBit(kGroundLayer), false, true},
                                         GroundCase{"InTheAir", 1.0f, ~0, false, false},
                                         GroundCase{"HighUp", 10.0f, ~0, false, false},
                                         GroundCase{"FloorNotInTheMask", 0,
                                                    ~physics::layerBit(kGroundLayer), false, false},
                                         GroundCase{"OwnFeetAreNoGround", 1.0f, ~0, true, false},
                                         GroundCase{"FeetDoNotHideTheFloor", 0, ~0, true, true}),
                         [](const testing::TestParamInfo<GroundCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

TEST_F(HeroOnFloor, TheGroundedTestFollowsAFall) {
    BehaviourManager& manager = makeHero(1.0f);
    world.frame(0.02);
    EXPECT_FALSE(manager.isGrounded());
    // Gives up after 100 frames, 2 s of falling, so a broken check fails the test instead of
    // hanging it.
    for (int i = 0; i < 100 && !manager.isGrounded(); ++i)
        world.frame(0.02);
    EXPECT_TRUE(manager.isGrounded());
    EXPECT_LT(hero->transform().position().y, 0.1f);
}

// Grounded starts as true in the controller, so reading false in mid-air proves that the manager
// wrote it.
TEST_F(HeroOnFloor, TheManagerKeepsTheAnimatorsGroundedParameter) {
    auto loaded = engine::anim::parseController(R"({"name": "t",
        "parameters": [{"name": "Grounded", "type": "bool", "default": true},
                       {"name": "Speed", "type": "float"}],
        "layers": [{"name": "Base", "default": "Idle",
                    "states": [{"name": "Idle", "length": 1}]}]})");
    ASSERT_TRUE(loaded) << loaded.error;
    BehaviourManager& manager = makeHero(3.0f);
    // Added after the manager, which must therefore find an animator that was not there when it
    // was created itself.
    auto& animator = hero->addComponent<engine::anim::Animator>(loaded.controller);
    world.frame(0.02);
    EXPECT_EQ(manager.animator(), &animator);
    EXPECT_FALSE(animator.getBool("Grounded"));
    hero->transform().setPosition({0, 0, 0});
    // Clears the speed gained in the fall, so the hero rests where it was just placed.
    body->setVelocity({0, 0, 0});
    world.frame(0.02);
    world.frame(0.02);
    EXPECT_TRUE(animator.getBool("Grounded"));
}

TEST_F(HeroOnFloor, TheGroundedTestWithoutACapsuleLooksJustBelowThePivot) {
    engine::GameObject& crate = world.createObject("Crate");
    crate.transform().setPosition({0, 0.05f, 0});
    BehaviourManager& manager = crate.addComponent<BehaviourManager>();
    // No frame has run, so the manager looks for ground when it is asked. The pivot is 0.05 above
    // the floor, within the 0.1 distance; at 2 it is not.
    EXPECT_TRUE(manager.isGrounded());
    crate.transform().setPosition({0, 2, 0});
    EXPECT_FALSE(manager.isGrounded());
}

// Sprinting needs the flag, the permission and some movement together; movement alone depends on
// the stick.
struct SprintCase {
    bool sprint, canSprint;
    float h, v;
    bool moving, sprinting;
    friend void PrintTo(const SprintCase& c, std::ostream* os) {
        *os << "sprint " << c.sprint << ", can sprint " << c.canSprint << ", stick " << c.h << ", "
            << c.v;
    }
};

class SprintTest : public HeroOnFloor, public testing::WithParamInterface<SprintCase> {};

TEST_P(SprintTest, NeedsTheFlagMovementAndPermission) {
    const SprintCase& c = GetParam();
    BehaviourManager& manager = makeHero(0);
    BehaviourManager::sprint = c.sprint;
    BehaviourManager::canSprint = c.canSprint;
    // Setting the axes by hand takes effect at once, so no frame is needed before asking.
    manager.setAxes(c.h, c.v);
    EXPECT_EQ(manager.isMoving(), c.moving);
    EXPECT_EQ(manager.isSprinting(), c.sprinting);
}

// Sign and size do not matter: -0.3 and even 0.001 count as moving, so there is no dead zone at
// this point. Without permission the hero still moves but does not sprint.
INSTANTIATE_TEST_SUITE_P(Cases, SprintTest,
                         testing::Values(SprintCase{true, true, 1, 0, true, true},
                                         SprintCase{true, true, 0, -0.3f, true, true},
                                         SprintCase{true, true, 0, 0, false, false},
                                         SprintCase{true, false, 1, 1, true, false},
                                         SprintCase{false, true, 1, 1, true, false},
                                         SprintCase{false, false, 0, 0, false, false},
                                         SprintCase{true, true, 0.001f, 0, true, true}));

TEST_F(HeroOnFloor, TheStickFollowsTheStrongerOfKeyboardAndOnScreenStick) {
    BehaviourManager& manager = makeHero(0);
    engine::input::ScriptInput script(world);
    script.setAxis("Horizontal", 0.5f);
    script.setJoystickAxis("VerticalJoystick", -0.75f);
    world.frame(0.02);
    EXPECT_FLOAT_EQ(manager.h(), 0.5f);
    EXPECT_FLOAT_EQ(manager.v(), -0.75f);

    script.setJoystickAxis("HorizontalJoystick", -0.9f);
    world.frame(0.02);
    // The larger magnitude wins and keeps its sign: |-0.9| beats 0.5. The two are not added, which
    // would give -0.4.
    EXPECT_FLOAT_EQ(manager.h(), -0.9f);

    // Pinned by the game, the devices are no longer read.
    manager.setAxes(0.25f, 0);
    world.frame(0.02);
    EXPECT_FLOAT_EQ(manager.h(), 0.25f);
    EXPECT_FLOAT_EQ(manager.v(), 0);
    // Releases the pinned axes and reads the devices straight away, without waiting for a frame.
    manager.readAxesFromInput();
    EXPECT_FLOAT_EQ(manager.h(), -0.9f);
}

TEST_F(HeroOnFloor, RepositioningTurnsTheBodyUprightTowardsTheLastDirection) {
    BehaviourManager& manager = makeHero(0);
    body->setConstraints(physics::Freeze::None);
    // Gravity is off and rotation is free, so any turning comes from repositioning() and the hero
    // does not fall meanwhile.
    body->setUseGravity(false);
    // Lying along the old flight direction.
    hero->transform().setRotation(engine::lookRotation({0, -1, 0.01f}, {0, 0, 1}));
    manager.setTurnSmoothing(0.2f);
    manager.setLastDirection({2, 5, 0});  // only the horizontal part counts
    world.frame(0.02);
    // The turn is gradual, so it is asked for on every frame for 60 * 0.02 = 1.2 s. Without its
    // height {2, 5, 0} points along +x, which is why forward.x must come close to 1.
    for (int i = 0; i < 60; ++i) {
        manager.repositioning();
        world.frame(0.02);
    }
    const Vec3 forward = hero->transform().forward();
    const Vec3 up = hero->transform().up();
    EXPECT_NEAR(forward.x, 1, 1e-3f);
    EXPECT_NEAR(up.y, 1, 1e-3f);
}

TEST_F(HeroOnFloor, RepositioningWithoutADirectionLeavesTheBodyAlone) {
    BehaviourManager& manager = makeHero(0);
    const engine::Quat before = engine::angleAxis(30, engine::axis::up);
    hero->transform().setRotation(before);
    // Straight up has no horizontal part, so there is nothing to face and the 30 degree turn must
    // survive.
    manager.setLastDirection({0, 1, 0});
    manager.repositioning();
    world.frame(0.02);
    EXPECT_LT(engine::angleBetween(hero->transform().rotation(), before), 0.01f);
}

TEST_F(HeroOnFloor, BadSettingsAreRefusedAndLogged) {
    BehaviourManager& manager = makeHero(0);
    manager.setTurnSmoothing(0.3f);
    manager.setTurnSmoothing(std::nanf(""));
    EXPECT_FLOAT_EQ(manager.turnSmoothing(), 0.3f);
    manager.setTurnSmoothing(4);
    EXPECT_FLOAT_EQ(manager.turnSmoothing(), 1) << "kept within 0..1";
    manager.setGroundDistance(-1);
    // The negative distance is refused and the default of 0.1 remains, whereas the too large
    // smoothing above was clamped to 1.
    EXPECT_FLOAT_EQ(manager.groundDistance(), 0.1f);
    manager.setAxes(0.5f, 0.5f);
    manager.setAxes(std::nanf(""), 0);
    // One NaN axis rejects the whole call, so the earlier 0.5 stays.
    EXPECT_FLOAT_EQ(manager.h(), 0.5f);
    // At least one line for each refused value: the NaN smoothing, the negative distance and the
    // NaN axis.
    EXPECT_GE(world.log().lines().size(), 3u);
}

TEST_F(HeroOnFloor, ThePlayerCameraIsTheOrbitCameraFollowingTheHero) {
    BehaviourManager& manager = makeHero(0);
    engine::GameObject& otherRig = world.createObject("OtherRig");
    // This camera is created first and has no target, so a search that simply took the first
    // camera would pick the wrong one.
    otherRig.addComponent<OrbitCamera>();
    engine::GameObject& rig = world.createObject("Rig");
    rig.addComponent<OrbitCamera>().setTarget(hero);
    EXPECT_EQ(manager.playerCamera(), &rig.transform());
    EXPECT_EQ(manager.orbitCamera(), rig.getComponent<OrbitCamera>());
    // A camera set by hand wins over the search, even though this one does not follow the hero.
    manager.setPlayerCamera(&otherRig.transform());
    EXPECT_EQ(manager.orbitCamera(), otherRig.getComponent<OrbitCamera>());
}

}  // namespace
}  // namespace kits::behaviour
