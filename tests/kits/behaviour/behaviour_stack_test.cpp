/*
 * Puts a BehaviourManager and three counting probes on one object and checks which probe the
 * physics steps reach. Walk is the default, fly and aim are stacked over it by registering or put
 * in front by overriding, and a temporary lock can refuse both. The tests change that state
 * through the manager, run frames of one step each where steps matter, and then read the probes'
 * counters, the manager's status calls and the captured log. Subscribing has to come first,
 * because the manager refuses codes it has no subscribed behaviour for.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "kits/behaviour/behaviour.h"

namespace kits::behaviour {
namespace {

// A behaviour that only counts what the manager hands it.
class Probe : public GenericBehaviour {
  public:
    using GenericBehaviour::GenericBehaviour;
    // The counters are totals for the whole test. They start at zero each time because gtest
    // builds a new fixture, and so new probes, for every test.
    int steps = 0;
    int afters = 0;
    int overrides = 0;
    int overrideEnds = 0;
    void localPhysicsStep() override { ++steps; }
    void localAfterMovement() override { ++afters; }
    void onOverride() override { ++overrides; }
    void onOverrideEnd() override { ++overrideEnds; }
};

// These two have no constructor that takes a name, unlike Probe, so the codes compared in the
// BehaviourCode test come from the class alone.
class Walker : public GenericBehaviour {};
class Flyer : public GenericBehaviour {};

// A hero with a manager and three behaviours; walk is the default.
class BehaviourStack : public testing::Test {
  protected:
    // The default is registered last because its code must already be subscribed. A failed ASSERT
    // here makes gtest skip the test body, so no test runs on a half-built stack.
    void SetUp() override {
        ASSERT_TRUE(manager.subscribe(&walk));
        ASSERT_TRUE(manager.subscribe(&fly));
        ASSERT_TRUE(manager.subscribe(&aim));
        ASSERT_TRUE(manager.registerDefaultBehaviour(walk.behaviourCode()));
    }
    // Runs frames of exactly one physics step each.
    void runSteps(int n) {
        // The step counts expected by the tests rely on one step per frame, so each frame confirms
        // it. A failed ASSERT leaves only this helper; the calling test carries on.
        for (int i = 0; i < n; ++i) {
            world.frame(0.02);
            ASSERT_EQ(world.lastStepPlan().steps, 1);
        }
    }
    // Searches everything captured so far, so a warning from an earlier call also matches. Clear
    // the log first when the message must come from one particular call.
    bool warned(const std::string& fragment) {
        for (const std::string& line : world.log().lines())
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }
    int W() const { return walk.behaviourCode(); }
    int F() const { return fly.behaviourCode(); }
    int A() const { return aim.behaviourCode(); }

    // The order of these members matters: C++ initialises them as declared, and each initialiser
    // uses one above it. Moving hero above world, for example, would use world before it is
    // constructed.
    engine::World world;
    engine::GameObject& hero = world.createObject("Hero");
    BehaviourManager& manager = hero.addComponent<BehaviourManager>();
    Probe& walk = hero.addComponent<Probe>("Walk");
    Probe& fly = hero.addComponent<Probe>("Fly");
    Probe& aim = hero.addComponent<Probe>("Aim");
};

TEST_F(BehaviourStack, TheDefaultIsCurrentUntilARegisteredOneTakesOverAndAfterItLeaves) {
    // Nothing has been registered yet, so the default fills in as current without ever being on
    // the stack.
    EXPECT_TRUE(manager.isCurrentBehaviour(W()));
    EXPECT_EQ(manager.currentBehaviour(), &walk);

    ASSERT_TRUE(manager.registerBehaviour(F()));
    EXPECT_TRUE(manager.isCurrentBehaviour(F()));
    EXPECT_FALSE(manager.isCurrentBehaviour(W()));

    ASSERT_TRUE(manager.registerBehaviour(A()));
    EXPECT_TRUE(manager.isCurrentBehaviour(A())) << "the last registered is current";

    // The stack holds F with A on top. Taking A off uncovers F, and taking F off leaves it empty,
    // which brings back walk.
    ASSERT_TRUE(manager.unregisterBehaviour(A()));
    EXPECT_TRUE(manager.isCurrentBehaviour(F())) << "back to the one below";
    ASSERT_TRUE(manager.unregisterBehaviour(F()));
    EXPECT_TRUE(manager.isCurrentBehaviour(W())) << "back to the default";
    EXPECT_FALSE(manager.unregisterBehaviour(F())) << "not registered any more";
}

TEST_F(BehaviourStack, UnregisteringOneBelowTheTopLeavesTheTopCurrent) {
    manager.registerBehaviour(F());
    manager.registerBehaviour(A());
    // F leaves from under A. When A goes too, the current falls to walk and not to F, which shows
    // that F had really left.
    ASSERT_TRUE(manager.unregisterBehaviour(F()));
    EXPECT_TRUE(manager.isCurrentBehaviour(A()));
    manager.unregisterBehaviour(A());
    EXPECT_TRUE(manager.isCurrentBehaviour(W()));
}

TEST_F(BehaviourStack, RegisteringAgainBringsABehaviourBackToTheTop) {
    manager.registerBehaviour(F());
    manager.registerBehaviour(A());
    // Registering F a second time changes the order from F, A to A, F, so unregistering F then
    // uncovers A.
    manager.registerBehaviour(F());
    EXPECT_TRUE(manager.isCurrentBehaviour(F()));
    manager.unregisterBehaviour(F());
    EXPECT_TRUE(manager.isCurrentBehaviour(A())) << "F was stacked once, not twice";
}

// One row of the step table. The arrange member is a plain function pointer, so the lambdas in the
// table cannot capture anything and get the manager and probes as arguments. PrintTo makes gtest
// show the row's name in its messages instead of raw bytes.
struct StepCase {
    const char* name;
    void (*arrange)(BehaviourManager&, Probe& walk, Probe& fly, Probe& aim);
    int walk, fly, aim;  // steps each receives over three physics steps
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the fixture to the parameter interface, so each row runs on its own fresh manager and
// probes.
class OnlyTheRunningBehaviourSteps : public BehaviourStack,
                                     public testing::WithParamInterface<StepCase> {};

TEST_P(OnlyTheRunningBehaviourSteps, OverThreePhysicsSteps) {
    const StepCase& c = GetParam();
    // The arrangement is finished before the first frame, so all three steps run under it and none
    // is counted for an earlier state.
    c.arrange(manager, walk, fly, aim);
    runSteps(3);
    EXPECT_EQ(walk.steps, c.walk);
    EXPECT_EQ(fly.steps, c.fly);
    EXPECT_EQ(aim.steps, c.aim);
    // The after-movement pass goes to the same behaviour as the steps.
    EXPECT_EQ(walk.afters, c.walk);
    EXPECT_EQ(fly.afters, c.fly);
    EXPECT_EQ(aim.afters, c.aim);
}

// The three numbers in a row are the steps for walk, fly and aim. They add up to 3 when some
// behaviour runs and to 0 when the manager or the current behaviour is disabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnlyTheRunningBehaviourSteps,
    testing::Values(
        StepCase{"DefaultAlone", [](BehaviourManager&, Probe&, Probe&, Probe&) {}, 3, 0, 0},
        StepCase{"RegisteredTakesOver",
                 [](BehaviourManager& m, Probe&, Probe& f, Probe&) {
                     m.registerBehaviour(f.behaviourCode());
                 },
                 0, 3, 0},
        StepCase{"LastRegisteredWins",
                 [](BehaviourManager& m, Probe&, Probe& f, Probe& a) {
                     m.registerBehaviour(f.behaviourCode());
                     m.registerBehaviour(a.behaviourCode());
                 },
                 0, 0, 3},
        StepCase{"UnregisteredGivesBackToTheDefault",
                 [](BehaviourManager& m, Probe&, Probe& f, Probe&) {
                     m.registerBehaviour(f.behaviourCode());
                     // Fly comes and goes before any frame has run, so it gets no step and walk
                     // gets all three.
                     m.unregisterBehaviour(f.behaviourCode());
                 },
                 3, 0, 0},
        StepCase{"OverridingRunsInsteadOfTheCurrent",
                 [](BehaviourManager& m, Probe&, Probe& f, Probe& a) {
                     m.registerBehaviour(f.behaviourCode());
                     // Fly stays the current behaviour, yet aim takes all the steps: an overriding
                     // behaviour runs in front of the current one without replacing it.
                     m.overrideWithBehaviour(&a);
                 },
                 0, 0, 3},
        StepCase{"ManagerDisabledStepsNobody",
                 [](BehaviourManager& m, Probe&, Probe&, Probe&) { m.setEnabled(false); }, 0, 0, 0},
        StepCase{"DisabledCurrentIsNotReplacedByAnother",
                 [](BehaviourManager& m, Probe&, Probe& f, Probe&) {
                     m.registerBehaviour(f.behaviourCode());
                     // A disabled behaviour keeps its place on the stack. The manager does not
                     // fall back to walk, so nobody steps.
                     f.setEnabled(false);
                 },
                 0, 0, 0}),
    [](const testing::TestParamInfo<StepCase>& testCase) {
        // gtest builds test names from this, so row names must be unique and hold only letters,
        // digits and underscores.
        return std::string(testCase.param.name);
    });

// The hooks are called on the behaviour that is pushed aside, here fly, and not on the one that
// overrides. The current behaviour and the active one differ while the override lasts: fly is
// current, aim is active.
TEST_F(BehaviourStack, OverridingCallsTheOverrideHooksOfTheOverriddenBehaviour) {
    manager.registerBehaviour(F());
    ASSERT_TRUE(manager.overrideWithBehaviour(&aim));
    EXPECT_TRUE(manager.isOverriding());
    EXPECT_TRUE(manager.isOverriding(&aim));
    EXPECT_FALSE(manager.isOverriding(&walk));
    EXPECT_TRUE(manager.isCurrentBehaviour(F())) << "overriding does not change the current";
    EXPECT_EQ(manager.activeBehaviour(), &aim);
    EXPECT_EQ(fly.overrides, 1);
    EXPECT_EQ(walk.overrides, 0);

    // Repeating an override that already stands still returns true, but fly is not told again, so
    // its count stays at 1.
    ASSERT_TRUE(manager.overrideWithBehaviour(&aim));
    EXPECT_EQ(fly.overrides, 1) << "already overridden: no second hook";

    ASSERT_TRUE(manager.revokeOverridingBehaviour(&aim));
    EXPECT_FALSE(manager.isOverriding());
    EXPECT_EQ(fly.overrideEnds, 1);
    // A second revoke finds aim no longer overriding and returns false.
    EXPECT_FALSE(manager.revokeOverridingBehaviour(&aim));
    // No frame ran during the override, so aim ends with no steps and the single step after the
    // revoke goes to fly.
    runSteps(1);
    EXPECT_EQ(fly.steps, 1);
    EXPECT_EQ(aim.steps, 0);
}

TEST_F(BehaviourStack, TheCurrentBehaviourCannotOverrideItself) {
    // Walk is current only as the default here, with an empty stack, and the refusal applies to it
    // all the same.
    EXPECT_FALSE(manager.overrideWithBehaviour(&walk));
    EXPECT_FALSE(manager.isOverriding());
    EXPECT_TRUE(warned("cannot override itself"));
}

// One row per call, in order; the status columns are read after the call.
struct LockRow {
    enum Op { Lock, Unlock } op;
    char who;     // 'W', 'F' or 'A'
    // Read for lock rows only; for unlock rows the test looks just at the status columns.
    bool result;  // of a lock call
    // The last two columns tell whether somebody other than W, or other than F, holds the lock.
    // While W holds it, anyHeld is true, heldBesidesW false and heldBesidesF true.
    bool anyHeld, heldBesidesW, heldBesidesF;
};

TEST_F(BehaviourStack, TheTemporaryLockIsHeldByOneCodeAndRefusedToAnother) {
    const LockRow rows[] = {
        {LockRow::Unlock, 'W', false, false, false, false},  // nothing to let go
        {LockRow::Lock, 'W', true, true, false, true},
        {LockRow::Lock, 'W', true, true, false, true},  // again: still W's
        {LockRow::Lock, 'F', false, true, false, true},
        {LockRow::Unlock, 'F', false, true, false, true},  // not F's to let go
        {LockRow::Unlock, 'W', false, false, false, false},
        {LockRow::Lock, 'F', true, true, true, false},
        {LockRow::Lock, 'W', false, true, true, false},
        {LockRow::Unlock, 'F', false, false, false, false},
    };
    const auto code = [&](char who) { return who == 'W' ? W() : who == 'F' ? F() : A(); };
    int line = 0;
    for (const LockRow& r : rows) {
        // Adds the row number to any failure inside the loop, since all rows fail on the same
        // source lines.
        SCOPED_TRACE("row " + std::to_string(line++));
        if (r.op == LockRow::Lock)
            EXPECT_EQ(manager.lockTempBehaviour(code(r.who)), r.result);
        else
            manager.unlockTempBehaviour(code(r.who));
        EXPECT_EQ(manager.getTempLockStatus(), r.anyHeld);
        EXPECT_EQ(manager.getTempLockStatus(W()), r.heldBesidesW);
        EXPECT_EQ(manager.getTempLockStatus(F()), r.heldBesidesF);
    }
}

TEST_F(BehaviourStack, ALockKeepsOtherBehavioursFromTakingOverUntilItIsReleased) {
    // Walk takes the lock while it is the default, without being registered. Until it lets go,
    // both ways of taking over, registering and overriding, return false.
    ASSERT_TRUE(manager.lockTempBehaviour(W()));  // a jump in progress
    EXPECT_FALSE(manager.registerBehaviour(F()));
    EXPECT_FALSE(manager.overrideWithBehaviour(&aim));
    EXPECT_TRUE(manager.isCurrentBehaviour(W()));
    EXPECT_FALSE(manager.isOverriding());
    // The step still reaches walk, so the refused calls changed nothing about who runs.
    runSteps(1);
    EXPECT_EQ(walk.steps, 1);

    manager.unlockTempBehaviour(W());
    EXPECT_TRUE(manager.registerBehaviour(F()));
    EXPECT_TRUE(manager.isCurrentBehaviour(F()));
}

TEST_F(BehaviourStack, TheLockHolderItselfMayStillRegister) {
    // Fly can take the lock before it is registered. Its own registration then passes, while aim's
    // is refused because the holder is somebody else.
    ASSERT_TRUE(manager.lockTempBehaviour(F()));
    EXPECT_TRUE(manager.registerBehaviour(F()));
    EXPECT_FALSE(manager.registerBehaviour(A()));
    EXPECT_TRUE(manager.isCurrentBehaviour(F()));
}

TEST_F(BehaviourStack, UnregisteringReleasesTheLockOfTheLeavingBehaviourOnly) {
    manager.registerBehaviour(F());
    ASSERT_TRUE(manager.lockTempBehaviour(F()));
    manager.unregisterBehaviour(F());
    EXPECT_FALSE(manager.getTempLockStatus()) << "a behaviour that left cannot keep the lock";

    manager.registerBehaviour(F());
    // This time the lock belongs to walk while fly is the one leaving, so the lock must survive.
    // Releasing it on every unregister would break this half of the test.
    ASSERT_TRUE(manager.lockTempBehaviour(W()));
    manager.unregisterBehaviour(F());
    EXPECT_EQ(manager.tempLockHolder(), W());
}

TEST_F(BehaviourStack, ADestroyedBehaviourDropsOutWithItsLock) {
    manager.registerBehaviour(F());
    manager.lockTempBehaviour(F());
    // Destruction is deferred to the end of the frame. Of the three steps that follow, walk gets
    // only the last two, because fly is still the current behaviour during the first.
    world.destroy(fly);
    runSteps(1);  // the component goes at the end of this frame
    runSteps(2);
    EXPECT_TRUE(manager.isCurrentBehaviour(W()));
    EXPECT_FALSE(manager.getTempLockStatus());
    EXPECT_EQ(walk.steps, 2);
}

TEST_F(BehaviourStack, UnknownCodesAndClashingCodesAreRefusedWithAWarning) {
    // A code can be computed for any name, whether or not a behaviour with that name is
    // subscribed.
    const int stranger = GenericBehaviour::codeFor("Stranger");
    EXPECT_FALSE(manager.registerBehaviour(stranger));
    EXPECT_TRUE(warned("no subscribed behaviour has code"));
    EXPECT_FALSE(manager.registerDefaultBehaviour(stranger));
    EXPECT_EQ(manager.defaultBehaviourCode(), W()) << "the default is kept";

    // The code follows from the name, so a second probe called Walk clashes with the first.
    Probe& twin = hero.addComponent<Probe>("Walk");
    // Empties the log so that the next warning can only come from subscribing the twin.
    world.log().clearCaptured();
    EXPECT_FALSE(manager.subscribe(&twin));
    EXPECT_TRUE(warned("already taken"));
    // Walk meets its own code here, which does not count as a clash.
    EXPECT_TRUE(manager.subscribe(&walk)) << "subscribing twice is harmless";

    EXPECT_FALSE(manager.subscribe(nullptr));
    EXPECT_FALSE(manager.lockTempBehaviour(0));
    EXPECT_FALSE(manager.getTempLockStatus());

    // The default is current whenever the stack is empty, so it is refused a place on the stack
    // itself.
    EXPECT_FALSE(manager.registerBehaviour(W()));
    EXPECT_TRUE(warned("is the default behaviour"));
    EXPECT_TRUE(manager.isCurrentBehaviour(W()));
}

TEST_F(BehaviourStack, SubscribingHandsTheManagerAndTheSpeedParameter) {
    EXPECT_EQ(walk.behaviourManager(), &manager);
    EXPECT_EQ(walk.speedParameterId(), engine::anim::Animator::stringToHash("Speed"));
    EXPECT_EQ(manager.speedParameterId(), walk.speedParameterId());
    // The new name reaches fly although it subscribed earlier, so the parameter is not fixed at
    // the time of subscribing.
    manager.setSpeedParameter("Velocity");
    EXPECT_EQ(fly.speedParameterId(), engine::anim::Animator::stringToHash("Velocity"));
}

TEST(BehaviourCode, EachClassHasItsOwnStableNonZeroCode) {
    engine::World world;
    engine::GameObject& hero = world.createObject("Hero");
    Walker& walker = hero.addComponent<Walker>();
    Flyer& flyer = hero.addComponent<Flyer>();
    // A second Walker on another object gets the same code, so the code does not depend on the
    // object or the instance.
    Walker& second = world.createObject("Other").addComponent<Walker>();
    EXPECT_NE(walker.behaviourCode(), 0);
    EXPECT_NE(walker.behaviourCode(), flyer.behaviourCode());
    EXPECT_EQ(walker.behaviourCode(), second.behaviourCode());
    EXPECT_EQ(GenericBehaviour::codeFor("Walk"), GenericBehaviour::codeFor("Walk"));
    EXPECT_NE(GenericBehaviour::codeFor("Walk"), GenericBehaviour::codeFor("Fly"));
    // Before subscribing, the manager on the object (or a parent) is found by itself.
    BehaviourManager& manager = hero.addComponent<BehaviourManager>();
    // Walker existed before this manager and was never subscribed to it, so a lookup made once at
    // construction would have missed it.
    EXPECT_EQ(walker.behaviourManager(), &manager);
}

}  // namespace
}  // namespace kits::behaviour
