// MoveBehaviour on the behaviour rig: the speed within the player's cap, sprint reported to
// the controller of the current mode, the jump and its temporary lock, turning and
// repositioning, the held fight buttons and death.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "behaviour_rig_test_scene.h"
#include "game/flow/game_controller.h"

namespace behaviourrigtest {
namespace {

using game::flow::CareerGamePlayManager;

class MoveBehaviourTest : public BehaviourRigScene {
  protected:
    // Every test on this fixture begins with the walking behaviour woken, before its own body
    // runs.
    MoveBehaviourTest() { wakeWalking(); }
    float speedParameter() const { return animator.getFloat("Speed"); }
    // The manager names the holder of its temporary lock by behaviour code, so this is the value
    // to compare it with.
    int moveCode() const { return move->behaviourCode(); }
};

// ---- speed ----

struct SpeedCase {
    const char* name;
    float h, v;
    float scroll;      // pinned scroll axis during the first phase
    int scrollSteps;   // steps of that phase
    float scrollBack;  // then pinned to this during as many steps
    bool sprint, canSprint;
    float speed;  // expected MoveBehaviour::speed at the end
    float cap;    // expected speedSeeker at the end
    // GoogleTest finds this friend by argument lookup and prints the case name in failures instead
    // of the raw bytes of the struct.
    friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }
};

class SpeedTest : public MoveBehaviourTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTest, FollowsStickCapAndSprint) {
    const SpeedCase& c = GetParam();
    steps(1);  // the rig starts
    BehaviourManager::sprint = c.sprint;
    BehaviourManager::canSprint = c.canSprint;
    manager.setAxes(c.h, c.v);
    // The scroll axis is pinned for two phases of equal length, so a case can lower the cap and
    // then raise it again. With scrollBack at 0 the second phase just leaves the cap where it is.
    touch.setAxis("Mouse ScrollWheel", c.scroll);
    steps(c.scrollSteps);
    touch.setAxis("Mouse ScrollWheel", c.scrollBack);
    steps(c.scrollSteps);
    // One last step without scrolling lets speed be computed from the settled cap before both are
    // read.
    touch.setAxis("Mouse ScrollWheel", 0);
    steps(1);
    EXPECT_NEAR(MoveBehaviour::speed, c.speed, 1e-5f);
    EXPECT_NEAR(MoveBehaviour::speedSeeker, c.cap, 1e-5f);
}

// Without sprint the expected speed is the stick's length, at most 1, times the cap. A stick of
// -0.5 under the 0.15 cap gives 0.075, and a diagonal of 1, 1 has length 1.41 and counts as 1. A
// sprint that is allowed gives 2 for any stick off centre and leaves the cap alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedTest,
    testing::Values(
        SpeedCase{"FullStickRunsAtTheStartCap", 0, 1, 0, 1, 0, false, true, 1, 1},
        SpeedCase{"HalfStickIsHalfTheCap", 0.5f, 0, 0, 1, 0, false, true, 0.5f, 1},
        SpeedCase{"DiagonalIsClampedToOne", 1, 1, 0, 1, 0, false, true, 1, 1},
        SpeedCase{"ScrollingDownStopsAtWalkSpeed", 0, 1, -0.3f, 10, 0, false, true, 0.15f, 0.15f},
        SpeedCase{"HalfStickUnderTheWalkCap", 0, -0.5f, -0.3f, 10, 0, false, true, 0.075f, 0.15f},
        SpeedCase{"ScrollingBackUpStopsAtRunSpeed", 0, 1, -0.3f, 10, 0.3f, false, true, 1, 1},
        SpeedCase{"SprintIsTwoWhateverTheStick", 0.2f, 0, 0, 1, 0, true, true, 2, 1},
        SpeedCase{"SprintUnderALoweredCapIsStillTwo", 0, 1, -0.3f, 10, 0, true, true, 2, 0.15f},
        SpeedCase{"NoSprintWhenStaminaForbidsIt", 0, 1, 0, 1, 0, true, false, 1, 1},
        SpeedCase{"NoSprintStandingStill", 0, 0, 0, 1, 0, true, true, 0, 1}),
    [](const testing::TestParamInfo<SpeedCase>& testCase) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique, which is why the case names have no spaces.
        return std::string(testCase.param.name);
    });

// The first step must land strictly between 0 and 1, which rules out both a jump to the target and
// no movement. After a further second the parameter has to be within 0.02 of it.
TEST_F(MoveBehaviourTest, TheAnimatorsSpeedEasesTowardsTheSpeed) {
    manager.setAxes(0, 1);
    steps(1);
    const float first = speedParameter();
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.0f) << "damped, not set at once";
    seconds(1);
    EXPECT_NEAR(speedParameter(), 1.0f, 0.02f);
}

// ---- sprint reported to the controller of the current mode ----

// Whether the free-mode controller keeps a sprint flag of its own to report to.
template <class Controller>
constexpr bool keepsSprint = requires {
    Controller::checkSprint = true;
};

struct ModeCase {
    const char* name;
    int careerMode;  // -1: the key is absent
    bool career;
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class SprintReportTest : public MoveBehaviourTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(SprintReportTest, EveryStepFollowsTheSprintState) {
    const ModeCase& c = GetParam();
    // The career flag always counts as reported. For the other modes this is settled at compile
    // time, by whether Game_Controller has a checkSprint member that can be assigned.
    const bool reported = c.career || keepsSprint<game::flow::Game_Controller>;
    if (c.careerMode < 0)
        world.prefs().deleteKey("CareerMode");
    else
        world.prefs().setInt("CareerMode", c.careerMode);
    // The stick has to be pushed, since a hero who stands still does not sprint even when asked
    // to.
    manager.setAxes(0, 1);
    // A stale flag from elsewhere: only a run in the career may change it.
    CareerGamePlayManager::checkSprint = true;
    steps(1);
    // In the career the step clears the stale flag because nobody sprints. In the other modes it
    // stays true, which proves that nothing wrote to it.
    EXPECT_EQ(CareerGamePlayManager::checkSprint, !c.career);
    EXPECT_FALSE(game::player::activeCheckSprint(world));

    BehaviourManager::sprint = true;
    steps(1);
    // True in every mode, for two reasons: the career has just set it, while elsewhere it is still
    // the stale value. The line after it tells the two apart.
    EXPECT_TRUE(CareerGamePlayManager::checkSprint);
    EXPECT_EQ(game::player::activeCheckSprint(world), reported);

    // The request stays on and the permission goes, so the flag must follow the actual sprint and
    // not the button.
    BehaviourManager::canSprint = false;  // stamina spent
    steps(1);
    EXPECT_EQ(CareerGamePlayManager::checkSprint, !c.career);
    EXPECT_FALSE(game::player::activeCheckSprint(world));
}

// Exactly 1 means the career. Zero, an absent key and an unexpected 2 must all leave the career
// flag untouched.
INSTANTIATE_TEST_SUITE_P(Cases, SprintReportTest,
                         testing::Values(ModeCase{"Career", 1, true},
                                         ModeCase{"FreeMode", 0, false},
                                         ModeCase{"NoModeChosen", -1, false},
                                         ModeCase{"OtherValue", 2, false}),
                         [](const testing::TestParamInfo<ModeCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

// ---- jumping ----

TEST_F(MoveBehaviourTest, ARunningJumpHoldsTheLockUntilItLands) {
    // Half a second of running lifts the Speed parameter over 0.1, the mark that separates this
    // jump from the standing one tested further down.
    manager.setAxes(0, 1);
    seconds(0.5);
    ASSERT_GT(speedParameter(), 0.1f);
    ASSERT_TRUE(manager.isGrounded());
    const float takeOff = hero.transform().position().z;
    move->jumpbtn();
    steps(1);
    EXPECT_TRUE(animator.getBool("Jump"));
    EXPECT_EQ(manager.tempLockHolder(), moveCode());
    // Friction is zero for the flight and must be back at 0.6 after landing, or he would go on
    // sliding over the ground.
    EXPECT_FLOAT_EQ(capsule.material().dynamicFriction, 0.0f);
    EXPECT_FLOAT_EQ(capsule.material().staticFriction, 0.0f);

    // Nobody takes over mid-air.
    auto& other = hero.addComponent<OtherBehaviour>();
    // The rival is subscribed first, so the two refusals come from the lock and not from the
    // manager not knowing it. The same registration succeeds at the end, once he has landed.
    ASSERT_TRUE(manager.subscribe(&other));
    EXPECT_FALSE(manager.registerBehaviour(other.behaviourCode()));
    EXPECT_FALSE(manager.overrideWithBehaviour(&other));

    float highest = 0;
    float fastest = 0;
    int airSteps = 0;
    // The limit of 200 steps ends the loop if he never lands, and the expectation right after it
    // then reports that.
    while (animator.getBool("Jump") && airSteps < 200) {
        steps(1);
        ++airSteps;
        highest = std::max(highest, hero.transform().position().y);
        const Vec3 v = body.velocity();
        // Only x and z count, because maxAirSpeed limits the run and not the rise or the fall.
        fastest = std::max(fastest, std::hypot(v.x, v.z));
        // Jump is read again because the landing step clears it and frees the lock together. On
        // that step the lock is rightly empty.
        if (animator.getBool("Jump")) {
            EXPECT_EQ(manager.tempLockHolder(), moveCode());
        }
    }
    EXPECT_FALSE(animator.getBool("Jump")) << "never landed";
    EXPECT_NEAR(highest, move->jumpHeight, 0.3f);
    EXPECT_GT(hero.transform().position().z - takeOff, 3.0f) << "the push carries the run on";
    EXPECT_LE(fastest, move->maxAirSpeed + 0.5f);
    EXPECT_FALSE(manager.tempLockHolder().has_value());
    EXPECT_FALSE(move->jump);
    EXPECT_TRUE(animator.getBool("Grounded"));
    EXPECT_FLOAT_EQ(capsule.material().dynamicFriction, 0.6f);
    EXPECT_FLOAT_EQ(capsule.material().staticFriction, 0.6f);
    EXPECT_TRUE(manager.registerBehaviour(other.behaviourCode())) << "landed: free again";
}

TEST_F(MoveBehaviourTest, AStandingJumpOnlyPlaysTheAnimation) {
    steps(5);
    ASSERT_LE(speedParameter(), 0.1f);
    move->jumpbtn();
    steps(1);
    EXPECT_TRUE(animator.getBool("Jump"));
    // Even without leaving the ground the jump takes the lock, so no other behaviour can cut into
    // the animation.
    EXPECT_EQ(manager.tempLockHolder(), moveCode());
    EXPECT_FLOAT_EQ(capsule.material().dynamicFriction, 0.6f) << "frictions untouched";
    float highest = 0;
    for (int i = 0; i < 10; ++i) {
        steps(1);
        highest = std::max(highest, hero.transform().position().y);
    }
    EXPECT_LT(highest, 0.05f) << "no impulse";
    // He never takes off, so no landing can end this jump: the flag and the lock have to go once
    // standingJumpTime is over. The ten steps above give some margin.
    seconds(move->standingJumpTime);
    EXPECT_FALSE(animator.getBool("Jump"));
    EXPECT_FALSE(manager.tempLockHolder().has_value());
}

struct RequestCase {
    const char* name;
    bool otherRegistered;
    bool otherOverriding;
    bool jump;
    friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
};

class JumpRequestTest : public MoveBehaviourTest,
                        public testing::WithParamInterface<RequestCase> {};

TEST_P(JumpRequestTest, TheJumpButtonCountsOnlyWhileWalkingRuns) {
    const RequestCase& c = GetParam();
    auto& other = hero.addComponent<OtherBehaviour>();
    ASSERT_TRUE(manager.subscribe(&other));
    // Another behaviour can displace walking in two ways, by becoming the current one or by
    // overriding it. Each is tried alone, and either must make the button do nothing.
    if (c.otherRegistered) {
        ASSERT_TRUE(manager.registerBehaviour(other.behaviourCode()));
    }
    if (c.otherOverriding) {
        ASSERT_TRUE(manager.overrideWithBehaviour(&other));
    }
    steps(1);
    tap("Jump");
    EXPECT_EQ(move->jump, c.jump);
}

INSTANTIATE_TEST_SUITE_P(Cases, JumpRequestTest,
                         testing::Values(RequestCase{"WalkingIsCurrent", false, false, true},
                                         RequestCase{"AnotherIsCurrent", true, false, false},
                                         RequestCase{"AnotherOverrides", false, true, false}),
                         [](const testing::TestParamInfo<RequestCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

TEST_F(MoveBehaviourTest, CancellingAJumpGivesEverythingBack) {
    manager.setAxes(0, 1);
    seconds(0.5);
    move->jumpbtn();
    steps(3);
    // Makes sure the jump is still under way, since a cancel after landing would prove nothing.
    ASSERT_EQ(manager.tempLockHolder(), moveCode());
    // No step follows the cancel, so the flag, the animator, the lock and the friction must all be
    // restored inside the call itself.
    move->cancelJump();
    EXPECT_FALSE(move->jump);
    EXPECT_FALSE(animator.getBool("Jump"));
    EXPECT_FALSE(manager.tempLockHolder().has_value());
    EXPECT_FLOAT_EQ(capsule.material().dynamicFriction, 0.6f);
}

// ---- turning ----

TEST_F(MoveBehaviourTest, TheHeroTurnsTowardsTheStickRelativeToTheCamera) {
    lookAlong({1, -0.5f, 0});  // looking down along +X: its ground direction is +X
    // Each step covers half of the remaining angle, so a second is ample to face the new direction
    // within the tolerance.
    manager.setTurnSmoothing(0.5f);
    manager.setAxes(0, 1);
    seconds(1);
    EXPECT_TRUE(MoveBehaviour::checkMovement);
    EXPECT_NEAR(glm::dot(hero.transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-3f);
    // The direction must be flat and of length one. Had the camera's downward tilt been kept, y
    // would not be zero and this distance would be far over the limit.
    EXPECT_NEAR(glm::length(manager.lastDirection() - Vec3(1, 0, 0)), 0.0f, 1e-4f);
    manager.setAxes(-1, 0);  // stick left: the camera's left is +Z
    seconds(1);
    EXPECT_NEAR(glm::dot(hero.transform().forward(), Vec3(0, 0, 1)), 1.0f, 1e-3f);
    manager.setAxes(0, 0);
    steps(1);
    EXPECT_FALSE(MoveBehaviour::checkMovement);
}

// Without a body the turns land on the Transform at once, so the repositioning that follows
// a turn in the same step shows as a second turn.
struct RepositionCase {
    const char* name;
    float h, v;
    float yaw;  // degrees after one step from facing +Z with smoothing 0.5
    friend void PrintTo(const RepositionCase& c, std::ostream* os) { *os << c.name; }
};

// This fixture does without BehaviourRigScene, so it clears the static state itself, both before
// and after each case.
class RepositioningTest : public testing::TestWithParam<RepositionCase> {
  protected:
    void SetUp() override { resetClassWide(); }
    void TearDown() override { resetClassWide(); }
    engine::World world;
};

TEST_P(RepositioningTest, RunsOnlyWhileTheStickIsNearlyIdle) {
    const RepositionCase& c = GetParam();
    engine::GameObject& hero = world.createObject("Hero");
    auto& manager = hero.addComponent<BehaviourManager>();
    hero.addComponent<MoveBehaviour>();
    manager.setTurnSmoothing(0.5f);
    manager.setAxes(c.h, c.v);
    // A single frame is run, since a second one would turn him further and hide whether
    // repositioning took part.
    world.frame(kStep);
    const float yaw = engine::toEulerDegrees(hero.transform().rotation()).y;
    EXPECT_NEAR(yaw, c.yaw, 0.5f);
}

// A stick to the right aims at 90 degrees: one halving gives 45, and repositioning in the same
// step halves the rest, 45 + 22.5 = 67.5. Forward and right aims at 45 and gives 22.5, then 33.75.
// The rows at exactly 0.9 still reposition, so the limit itself counts as nearly idle.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepositioningTest,
    testing::Values(RepositionCase{"StickPastPointNineSkipsIt", 0.95f, 0, 45},
                    RepositionCase{"StickAtPointNineRunsIt", 0.9f, 0, 67.5f},
                    RepositionCase{"SmallStickRunsIt", 0.5f, 0, 67.5f},
                    RepositionCase{"ForwardPastPointNineSkipsIt", 0.95f, 0.95f, 22.5f},
                    RepositionCase{"ForwardAtPointNineRunsIt", 0.9f, 0.9f, 33.75f}),
    [](const testing::TestParamInfo<RepositionCase>& testCase) {
        return std::string(testCase.param.name);
    });

// ---- fighting ----

TEST_F(MoveBehaviourTest, AHeldKickRepeatsOnceASecondWithItsSound) {
    steps(1);
    joystick.pressButton("Kick");
    steps(2);
    EXPECT_TRUE(move->Kick);
    // The kick may be either of two, so the test accepts 1 or 2 and then demands that Kicked holds
    // the same number.
    const int first = animator.getInteger("Kick");
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 2);
    EXPECT_EQ(move->Kicked, first);
    EXPECT_FALSE(animator.applyRootMotion());
    EXPECT_EQ(plays("FightSound"), 0u);

    // The sound belongs to the end of a blow: none was heard at the start, and the resets after
    // about one and two seconds give two. By now the third kick is running.
    seconds(2.1);  // two resets, each followed by the next kick
    EXPECT_EQ(plays("FightSound"), 2u) << "one sound per blow, not one per step";
    EXPECT_GE(animator.getInteger("Kick"), 1);

    joystick.releaseButton("Kick");
    // Releasing does not cut off the third kick. It runs out within this wait, adds the third
    // sound and hands motion back to the animation, and no fourth follows.
    seconds(1.1);
    EXPECT_FALSE(move->Kick);
    EXPECT_EQ(animator.getInteger("Kick"), 0);
    EXPECT_TRUE(animator.applyRootMotion());
    EXPECT_EQ(plays("FightSound"), 3u);
}

TEST_F(MoveBehaviourTest, PunchesPickOneOfThreeAndReset) {
    steps(1);
    // Index 0 stands for no punch and 1 to 3 for the punches. The two ASSERTs in the loop also
    // keep the index inside the array.
    bool seen[4] = {};
    joystick.pressButton("Punch");
    // No order of the punches is assumed, so the loop is long and each of the three has to turn up
    // just once.
    for (int i = 0; i < 1500; ++i) {
        steps(1);
        const int p = animator.getInteger("Punch");
        ASSERT_GE(p, 0);
        ASSERT_LE(p, 3);
        seen[p] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3]);
    joystick.releaseButton("Punch");
    seconds(1.1);
    EXPECT_EQ(animator.getInteger("Punch"), 0);
    EXPECT_TRUE(animator.applyRootMotion());
}

// ---- death ----

TEST_F(MoveBehaviourTest, DeathFailsTheCareerLevel) {
    engine::GameObject& failPanel = world.createObject("failPanel");
    // The panel starts hidden, so finding it active later can be put down to the death.
    failPanel.setActive(false);
    auto& controller = world.createObject("controller").addComponent<CareerGamePlayManager>();
    controller.failPanel = failPanel;
    steps(1);
    // Nothing is stepped after this call: the panel, the stopped clock and the sound must all come
    // from die itself.
    move->die();
    EXPECT_TRUE(failPanel.activeSelf());
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_EQ(plays("Player Dead Sound"), 1u);
}

TEST_F(MoveBehaviourTest, TheJumpButtonCallsByName) {
    steps(1);
    // The method is reached through a string the compiler does not check, so this is where a
    // changed name would show.
    EXPECT_TRUE(hero.sendMessage("jumpbtn"));
    EXPECT_TRUE(move->jump);
}

TEST_F(MoveBehaviourTest, DeathWithoutAControllerStillPlaysOut) {
    world.prefs().setInt("CareerMode", 0);
    steps(1);
    move->die();
    EXPECT_EQ(plays("Player Dead Sound"), 1u);
    // With no career level to fail the clock keeps running, and the animator has time to reach
    // Dead.
    seconds(1.5);
    EXPECT_TRUE(animator.currentStateInfo(0).isName("Dead"));
}

}  // namespace
}  // namespace behaviourrigtest
