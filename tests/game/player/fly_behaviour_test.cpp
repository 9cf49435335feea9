// FlyBehaviour: the flight toggle and the switch between the ground rig and the behaviour
// rig, flight along the camera's full view, the sprint boost, the horizontal pose past 0.2
// and the ground state coming back however the flight ends.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "behaviour_rig_test_scene.h"

namespace behaviourrigtest {
namespace {

using game::flow::CareerGamePlayManager;

// Flight state is class-wide, so a flight left running would leak into the next test; the base
// scene resets it before and after each one. Note that FlyBehaviour::fly is that shared flag,
// while plain fly is the pointer to this hero's component.
class FlyBehaviourTest : public BehaviourRigScene {
  protected:
    // Runs one frame before the button is tapped, then insists that flight began, since the tests
    // that follow would mean little on a walking hero.
    void startFlying() {
        steps(1);
        tap("Fly");
        ASSERT_TRUE(FlyBehaviour::fly);
    }
    int flyCode() const { return fly->behaviourCode(); }
    int moveCode() const { return move->behaviourCode(); }
    // All that flight changes on the hero, gathered in one check: gravity, drag, the capsule's
    // direction, the playerCom object and the current behaviour. It holds before the first flight
    // too, so it compares a landed hero with an untouched one.
    void expectOnTheGround() {
        EXPECT_FALSE(FlyBehaviour::fly);
        EXPECT_FALSE(FlyBehaviour::checkFlyPosition);
        EXPECT_TRUE(body.useGravity());
        EXPECT_EQ(capsule.direction(), FlyBehaviour::kUpright);
        EXPECT_FLOAT_EQ(body.drag(), 0.0f);
        EXPECT_TRUE(playerCom.activeSelf());
        EXPECT_FALSE(manager.isCurrentBehaviour(flyCode()));
    }
};

TEST_F(FlyBehaviourTest, TheFlyButtonHandsTheHeroToTheBehaviourRigAndBack) {
    steps(1);
    expectOnTheGround();
    EXPECT_FALSE(manager.enabled());
    EXPECT_FALSE(move->enabled());

    // A tap holds the button for a single frame, so the whole handover has to be finished within
    // that frame.
    tap("Fly");
    EXPECT_TRUE(FlyBehaviour::fly);
    EXPECT_TRUE(manager.isCurrentBehaviour(flyCode()));
    EXPECT_FALSE(body.useGravity());
    EXPECT_FLOAT_EQ(body.drag(), fly->flyDrag);
    EXPECT_FALSE(playerCom.activeSelf());
    EXPECT_TRUE(manager.enabled());
    EXPECT_TRUE(move->enabled());
    EXPECT_TRUE(animator.getBool("Fly"));
    // A further frame without the button: flight is a toggle and does not need holding.
    steps(1);
    EXPECT_TRUE(FlyBehaviour::fly) << "flight stays current";

    tap("Fly");
    expectOnTheGround();
    // Walking is current again although its component and the manager are disabled. On the ground
    // the rig keeps its default but sleeps.
    EXPECT_EQ(manager.currentBehaviourCode(), moveCode());
    EXPECT_FALSE(manager.enabled());
    EXPECT_FALSE(move->enabled());
    EXPECT_FALSE(animator.getBool("Fly"));
}

// What stands in flight's way when the button is pressed, and whether flight starts all the same.
// A lock held by walking is a jump, which flight may end; a lock or an override of any other
// behaviour blocks it.
struct ButtonCase {
    const char* name;
    bool otherOverrides;
    bool otherHoldsLock;
    bool walkingHoldsLock;
    bool starts;
    friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already is a test, so only the parameter interface is added; TestWithParam would
// bring in a second test base.
class FlyButtonTest : public FlyBehaviourTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(FlyButtonTest, StartsFlightUnlessAnotherBehaviourIsInTheWay) {
    const ButtonCase& c = GetParam();
    auto& other = hero.addComponent<OtherBehaviour>();
    ASSERT_TRUE(manager.subscribe(&other));
    if (c.otherOverrides) {
        ASSERT_TRUE(manager.overrideWithBehaviour(&other));
    }
    if (c.otherHoldsLock) {
        ASSERT_TRUE(manager.lockTempBehaviour(other.behaviourCode()));
    }
    if (c.walkingHoldsLock) {
        ASSERT_TRUE(manager.lockTempBehaviour(moveCode()));
    }
    steps(1);
    tap("Fly");
    EXPECT_EQ(FlyBehaviour::fly, c.starts);
    EXPECT_EQ(body.useGravity(), !c.starts);
    EXPECT_EQ(manager.isCurrentBehaviour(flyCode()), c.starts);
    // Flight has to release walking's lock itself on taking off, or the hero would fly with a jump
    // still open.
    if (c.walkingHoldsLock) {
        EXPECT_FALSE(manager.tempLockHolder().has_value()) << "jump ended";
    }
    // A refused start must leave the other behaviour's lock exactly as it was.
    if (c.otherHoldsLock) {
        EXPECT_EQ(manager.tempLockHolder(), other.behaviourCode());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlyButtonTest,
    testing::Values(ButtonCase{"NothingInTheWay", false, false, false, true},
                    ButtonCase{"AnotherOverrides", true, false, false, false},
                    ButtonCase{"AnotherHoldsTheLock", false, true, false, false},
                    ButtonCase{"AJumpOfWalkingHoldsTheLock", false, false, true, true}),
    [](const testing::TestParamInfo<ButtonCase>& testCase) {
        return std::string(testCase.param.name);
    });

TEST_F(FlyBehaviourTest, TakingOffMidJumpEndsTheJump) {
    // Walking and its manager sleep on the ground, so they are woken by hand for the jump to run
    // through the behaviour rig.
    wakeWalking();
    manager.setAxes(0, 1);
    seconds(0.5);
    move->jumpbtn();
    steps(5);
    // These two lines prove that the jump is really under way, with its lock taken and the capsule
    // made frictionless. Otherwise the checks after take-off could pass without a jump to end.
    ASSERT_EQ(manager.tempLockHolder(), moveCode());
    ASSERT_FLOAT_EQ(capsule.material().dynamicFriction, 0.0f);
    tap("Fly");
    EXPECT_TRUE(FlyBehaviour::fly);
    EXPECT_FALSE(manager.tempLockHolder().has_value());
    EXPECT_FALSE(move->jump);
    EXPECT_FALSE(animator.getBool("Jump"));
    // The jump's zero friction has to be undone as well, or the hero would slide about after
    // landing.
    EXPECT_FLOAT_EQ(capsule.material().dynamicFriction, 0.6f);
    EXPECT_FALSE(body.useGravity());
}

// ---- the pose ----

struct PoseCase {
    const char* name;
    float h, v;
    bool lying;
    friend void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }
};

class FlightPoseTest : public FlyBehaviourTest, public testing::WithParamInterface<PoseCase> {};

TEST_P(FlightPoseTest, TheHeroLiesDownPastPointTwo) {
    const PoseCase& c = GetParam();
    // High enough that the floor plays no part while the pose is checked.
    placeHero({0, 20, 0});
    startFlying();
    manager.setAxes(c.h, c.v);
    steps(2);
    EXPECT_EQ(FlyBehaviour::checkFlyPosition, c.lying);
    EXPECT_EQ(capsule.direction(), c.lying ? FlyBehaviour::kLying : FlyBehaviour::kUpright);
    EXPECT_EQ(animator.getBool("FlyPosition"), c.lying);
    // The pose is read from the stick every frame and not latched: one frame after release the
    // hero stands up again.
    manager.setAxes(0, 0);
    steps(1);
    EXPECT_FALSE(FlyBehaviour::checkFlyPosition) << "released: upright again";
    EXPECT_EQ(capsule.direction(), FlyBehaviour::kUpright);
}

// The limit is tried from both sides and on both axes. 0.19 stays upright, and -0.2 lies down just
// as 0.2 does, so the sign of the push does not count.
INSTANTIATE_TEST_SUITE_P(Cases, FlightPoseTest,
                         testing::Values(PoseCase{"Released", 0, 0, false},
                                         PoseCase{"Nudged", 0.1f, 0, false},
                                         PoseCase{"JustUnder", 0, 0.19f, false},
                                         // 0.2f reads 0.2000000030 in double precision: beyond 0.2.
                                         PoseCase{"ExactlyPointTwoSideways", 0.2f, 0, true},
                                         PoseCase{"ExactlyPointTwoBackwards", 0, -0.2f, true},
                                         PoseCase{"FullForward", 0, 1, true},
                                         PoseCase{"Diagonal", 0.5f, 0.5f, true}),
                         [](const testing::TestParamInfo<PoseCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

TEST_F(FlyBehaviourTest, AReleasedStickHoversInPlace) {
    placeHero({0, 20, 0});
    startFlying();
    steps(10);  // the flight drag takes up the fall of the take-off frames
    // The height is taken only once the hero has settled, so that what is measured is the hover
    // and not the end of the fall. In the following second it may drift by no more than a
    // centimetre.
    const float y = hero.transform().position().y;
    seconds(1);
    EXPECT_NEAR(hero.transform().position().y, y, 0.01f);
    EXPECT_NEAR(glm::length(body.velocity()), 0.0f, 0.01f);
    EXPECT_EQ(capsule.direction(), FlyBehaviour::kUpright);
}

// ---- flying along the view ----

struct ViewCase {
    const char* name;
    Vec3 look;
    float h, v;
    Vec3 expected;  // direction of flight
    friend void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }
};

// The stick is read against the camera's full direction, its tilt included, unlike walking along a
// floor. The expected vectors need no unit length because the test normalises them.
class FlightDirectionTest : public FlyBehaviourTest,
                            public testing::WithParamInterface<ViewCase> {};

TEST_P(FlightDirectionTest, FollowsTheCamerasFullView) {
    const ViewCase& c = GetParam();
    placeHero({0, 40, 0});
    lookAlong(c.look);
    startFlying();
    manager.setAxes(c.h, c.v);
    seconds(1);
    const Vec3 velocity = body.velocity();
    // Stops a hero that hardly moves here, since normalising a zero velocity would give no usable
    // direction.
    ASSERT_GT(glm::length(velocity), 1.0f);
    // A dot product of 0.99 between unit vectors allows about eight degrees of error.
    EXPECT_GT(glm::dot(glm::normalize(velocity), glm::normalize(c.expected)), 0.99f);
    // The drag levels the acceleration off, at the same speed whatever the direction.
    const float cruise = fly->flySpeed * 100 / fly->flyDrag;
    EXPECT_GT(glm::length(velocity), cruise);
    EXPECT_LT(glm::length(velocity), cruise * 1.5f);
    // Ten more steps must leave the speed as it was, which shows that it has levelled off and is
    // not still climbing within the bounds above.
    steps(10);
    EXPECT_NEAR(glm::length(body.velocity()), glm::length(velocity), 0.01f);
}

// Forward and back follow the line of sight, so backing off while looking up goes down: (0, 1, 1)
// becomes (0, -1, -1). Strafing stays level at (1, 0, 0) however steep the view, and looking
// straight up is the case where the view has no level part at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlightDirectionTest,
    testing::Values(ViewCase{"Level", {1, 0, 0}, 0, 1, {1, 0, 0}},
                    ViewCase{"LookingUp", {0, 1, 1}, 0, 1, {0, 1, 1}},
                    ViewCase{"LookingDown", {0, -1, 1}, 0, 1, {0, -1, 1}},
                    ViewCase{"LookingStraightUp", {0, 1, 0}, 0, 1, {0, 1, 0}},
                    ViewCase{"BackingOffWhileLookingUp", {0, 1, 1}, 0, -1, {0, -1, -1}},
                    ViewCase{"StrafingWhileLookingUp", {0, 1.7f, 1}, 1, 0, {1, 0, 0}}),
    [](const testing::TestParamInfo<ViewCase>& testCase) {
        return std::string(testCase.param.name);
    });

TEST_F(FlyBehaviourTest, TheBodyTurnsToTheFlightDirection) {
    placeHero({0, 40, 0});
    lookAlong({0, 1, 1});
    manager.setTurnSmoothing(0.5f);
    startFlying();
    manager.setAxes(0, 1);
    seconds(0.5);
    EXPECT_GT(glm::dot(hero.transform().forward(), glm::normalize(Vec3(0, 1, 1))), 0.99f);
    // The look (0, 1, 1) has a height part of about 0.71 once normalised, so a value above 0.5
    // shows that the remembered direction was not flattened to the ground.
    EXPECT_GT(manager.lastDirection().y, 0.5f);
}

// ---- sprinting ----

struct SprintCase {
    const char* name;
    bool sprint, canSprint;
    float sprintFactor;
    float boost;
    bool checkSprint;
    friend void PrintTo(const SprintCase& c, std::ostream* os) { *os << c.name; }
};

class FlightSprintTest : public FlyBehaviourTest, public testing::WithParamInterface<SprintCase> {};

TEST_P(FlightSprintTest, TheBoostFollowsTheSprintFactor) {
    const SprintCase& c = GetParam();
    placeHero({0, 40, 0});
    lookAlong({0, 0, 1});
    fly->flyDrag = 0;  // one step's velocity is then the acceleration times the step
    startFlying();
    // Set after take-off and before the one measured step, so that step alone decides the result.
    BehaviourManager::sprint = c.sprint;
    BehaviourManager::canSprint = c.canSprint;
    fly->sprintFactor = c.sprintFactor;
    // Starts as the opposite of what is expected, so the check passes only if the flight step
    // really writes the flag.
    CareerGamePlayManager::checkSprint = !c.checkSprint;
    // With no drag, speed picked up during take-off would stay and be added to the measured step.
    body.setVelocity({0, 0, 0});
    manager.setAxes(0, 1);
    steps(1);
    // A step of 0.02 s turns flySpeed * 100 into twice flySpeed, and a boost of 2 makes that four
    // times. The camera looks along z, so all of the speed is found there.
    EXPECT_NEAR(body.velocity().z, fly->flySpeed * 100 * c.boost * kStep, 0.05f);
    EXPECT_EQ(CareerGamePlayManager::checkSprint, c.checkSprint);
}

// Sprinting needs the button, the permission and a factor above 1. In StaminaSpent the first two
// are given but the factor is 1, so the speed stays plain and the flag is off.
INSTANTIATE_TEST_SUITE_P(Cases, FlightSprintTest,
                         testing::Values(SprintCase{"NotSprinting", false, true, 2, 1, false},
                                         SprintCase{"SprintingWithStamina", true, true, 2, 2, true},
                                         SprintCase{"StaminaSpent", true, true, 1, 1, false},
                                         SprintCase{"SprintNotAllowed", true, false, 2, 1, false}),
                         [](const testing::TestParamInfo<SprintCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

// ---- the end of a flight ----

TEST_F(FlyBehaviourTest, EndingFlightInMidAirGivesBackTheGroundState) {
    placeHero({0, 20, 0});
    // Moves the camera's targets away from their normal offsets, so that their return after the
    // flight can be seen.
    orbit.setTargetOffsets({0.5f, 1, 0}, {0, 0, -6});
    startFlying();
    manager.setAxes(0, 1);
    steps(5);
    // The flight is ended out of its most altered state, lying down and with the camera's wider
    // vertical limit, so there is something to undo on every side.
    ASSERT_EQ(capsule.direction(), FlyBehaviour::kLying);
    EXPECT_FLOAT_EQ(orbit.targetMaxVerticalAngle(), fly->flyMaxVerticalAngle);

    // Sent by name, and checked without a frame in between: the ground state has to be back when
    // the message returns.
    hero.sendMessage("checkFly");
    expectOnTheGround();
    EXPECT_EQ(orbit.targetPivotOffset(), orbit.pivotOffset());
    EXPECT_EQ(orbit.targetCamOffset(), orbit.camOffset());
    EXPECT_FLOAT_EQ(orbit.targetMaxVerticalAngle(), orbit.maxVerticalAngle());
    EXPECT_FALSE(manager.enabled());

    const float before = hero.transform().position().y;
    // From rest, half a second at 9.81 m/s² is a fall of about 1.2 m at nearly 5 m/s. The limits
    // of 0.5 and 2 leave room while still ruling out a hero that hangs in the air or is held back
    // by flight drag.
    seconds(0.5);
    EXPECT_LT(hero.transform().position().y, before - 0.5f) << "falls under gravity";
    EXPECT_LT(body.velocity().y, -2.0f);
}

TEST_F(FlyBehaviourTest, TheCareerControllerEndsFlightByMessage) {
    auto& controller = world.createObject("controller").addComponent<CareerGamePlayManager>();
    controller.player = hero;
    placeHero({0, 20, 0});
    startFlying();
    controller.checkFlying();
    expectOnTheGround();
    // The second call finds no flight. If it toggled as the button does, the hero would take off
    // again.
    controller.checkFlying();
    EXPECT_FALSE(FlyBehaviour::fly) << "the controllers only ever end a flight";
}

TEST_F(FlyBehaviourTest, AnotherBehaviourTakingOverPutsTheHeroBackUnderGravity) {
    placeHero({0, 20, 0});
    auto& other = hero.addComponent<OtherBehaviour>();
    ASSERT_TRUE(manager.subscribe(&other));
    startFlying();
    manager.setAxes(0, 1);
    steps(3);
    // The other behaviour becomes current without touching flight directly. Flight has to notice
    // the loss for itself, and the next step gives it the frame to do so.
    ASSERT_TRUE(manager.registerBehaviour(other.behaviourCode()));
    steps(1);
    expectOnTheGround();
    EXPECT_GT(other.steps, 0);
    // With the other one gone, the manager falls back to its default. Were flight still waiting
    // underneath, the hero would be flying again without a press of the button.
    manager.unregisterBehaviour(other.behaviourCode());
    EXPECT_EQ(manager.currentBehaviourCode(), moveCode()) << "flight is not stacked underneath";
}

TEST_F(FlyBehaviourTest, AnOverrideStandsTheCapsuleUp) {
    placeHero({0, 20, 0});
    auto& other = hero.addComponent<OtherBehaviour>();
    startFlying();
    manager.setAxes(0, 1);
    steps(2);
    ASSERT_EQ(capsule.direction(), FlyBehaviour::kLying);
    ASSERT_TRUE(manager.overrideWithBehaviour(&other));
    // No step runs after the override, so the capsule must be stood up in the override call
    // itself. An overridden flight may not get another step in which to do it.
    EXPECT_EQ(capsule.direction(), FlyBehaviour::kUpright);
}

}  // namespace
}  // namespace behaviourrigtest
