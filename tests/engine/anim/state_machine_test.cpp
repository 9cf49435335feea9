// The state machine on its own: transitions and the triggers they consume, exit times,
// cross-fades, backwards playback and blend weights.
#include <gtest/gtest.h>

#include <string>

#include "anim_fixture.h"
#include "engine/anim/state_machine.h"

using namespace engine;
using namespace engine::anim;
using anim_test::controller;

namespace {

// Exercises the state machine without a world, a rig or an animator. Each test builds a controller
// from JSON, sets parameters or starts a state, and advances in fixed steps of a sixtieth of a
// second. It then reads back the current and next state, the weighted clip samples or the root
// motion. Parameters and states are addressed by the hash of their name, while results come back
// as indices, so small helpers translate in both directions.
constexpr float kDt = 1.0f / 60.0f;

int id(const char* name) {
    return stringToHash(name);
}

// Gives an empty string when the layer has no current state. During a cross-fade this is still the
// state being left, because the incoming one is reported separately.
std::string stateName(const StateMachine& sm, int layer) {
    const auto p = sm.current(layer);
    if (p.state < 0) return "";
    return sm.controller()
        ->layers[static_cast<std::size_t>(layer)]
        .states[static_cast<std::size_t>(p.state)]
        .name;
}

void run(StateMachine& sm, float seconds, float speed = 1) {
    // Rounds to the nearest whole step. Plain truncation could lose a step when the division lands
    // just under a whole number, such as 41.999 for 0.7 seconds.
    const int n = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < n; ++i)
        sm.advance(kDt, speed);
}

bool trigger(const StateMachine& sm, const char* name) {
    // Starts as true so that a read which leaves it untouched cannot pass for a trigger that was
    // reset.
    bool v = true;
    EXPECT_EQ(sm.getBool(id(name), v), StateMachine::Access::Ok);
    return v;
}

struct TriggerCase {
    const char* label;
    std::string json;
    const char* expectedLayer0;
    const char* expectedLayer1;  // "" when there is one layer
};

// Each case has more than one transition waiting for the same trigger, and the expected states
// record who wins: the first listed transition of a state, the any-state transition over the
// state's own, and the lower layer over the upper. In the first two cases the state arrived in
// also has a transition on T, so a trigger left set would move the machine on again.
const TriggerCase kTriggerCases[] = {
    {"TwoTransitionsOfOneState",
     R"({"parameters": [{"name": "T", "type": "trigger"}],
         "layers": [{"name": "Base", "states": [
           {"name": "Idle", "transitions": [
             {"to": "A", "conditions": [{"parameter": "T", "mode": "If"}]},
             {"to": "B", "conditions": [{"parameter": "T", "mode": "If"}]}]},
           {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "T", "mode": "If"}]}]},
           {"name": "B"}]}]})",
     "A", ""},
    {"AnyStateAndStateTransition",
     R"({"parameters": [{"name": "T", "type": "trigger"}],
         "layers": [{"name": "Base", "states": [
           {"name": "Idle", "transitions": [{"to": "A", "conditions": [{"parameter": "T", "mode": "If"}]}]},
           {"name": "A"}, {"name": "B", "transitions": [{"to": "A", "conditions": [{"parameter": "T", "mode": "If"}]}]}],
           "anyState": [{"to": "B", "conditions": [{"parameter": "T", "mode": "If"}]}]}]})",
     "B", ""},
    {"TwoLayers",
     R"({"parameters": [{"name": "T", "type": "trigger"}],
         "layers": [
           {"name": "Base", "states": [
             {"name": "Idle", "transitions": [{"to": "A", "conditions": [{"parameter": "T", "mode": "If"}]}]},
             {"name": "A"}]},
           {"name": "Upper", "states": [
             {"name": "Rest", "transitions": [{"to": "Wave", "conditions": [{"parameter": "T", "mode": "If"}]}]},
             {"name": "Wave"}]}]})",
     "A", "Rest"},
};

class TriggerConsumption : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerConsumption, FiresExactlyOneTransitionAndIsReset) {
    const TriggerCase& c = GetParam();
    StateMachine sm;
    sm.setController(controller(c.json));
    ASSERT_EQ(sm.setTrigger(id("T"), true), StateMachine::Access::Ok);
    // One step is enough to choose the transition, and it must also clear the trigger within that
    // same step.
    sm.advance(kDt, 1);
    EXPECT_EQ(stateName(sm, 0), c.expectedLayer0);
    // An empty name means the controller has no second layer, so layer 1 must not be asked about.
    if (*c.expectedLayer1) {
        EXPECT_EQ(stateName(sm, 1), c.expectedLayer1);
    }
    EXPECT_FALSE(trigger(sm, "T"));
    // Nothing else fires on later frames: the trigger is gone.
    run(sm, 0.5f);
    EXPECT_EQ(stateName(sm, 0), c.expectedLayer0);
    if (*c.expectedLayer1) {
        EXPECT_EQ(stateName(sm, 1), c.expectedLayer1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TriggerConsumption, ::testing::ValuesIn(kTriggerCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// Both conditions must hold together, which lets a test have the trigger set while the transition
// is still blocked.
constexpr const char* kGated = R"({
  "parameters": [{"name": "T", "type": "trigger"}, {"name": "Go", "type": "bool"}],
  "layers": [{"name": "Base", "states": [
    {"name": "Idle", "transitions": [{"to": "A", "conditions": [
      {"parameter": "T", "mode": "If"}, {"parameter": "Go", "mode": "If"}]}]},
    {"name": "A"}]}]})";

TEST(StateMachine, TriggerWaitsWhileItsTransitionCannotFire) {
    StateMachine sm;
    sm.setController(controller(kGated));
    sm.setTrigger(id("T"), true);
    run(sm, 0.2f);
    EXPECT_EQ(stateName(sm, 0), "Idle");
    // Twelve steps have tried the transition and failed on Go. A trigger is used up by a
    // transition that fires, not by one that was merely tested.
    EXPECT_TRUE(trigger(sm, "T"));
    sm.setBool(id("Go"), true);
    sm.advance(kDt, 1);
    EXPECT_EQ(stateName(sm, 0), "A");
    EXPECT_FALSE(trigger(sm, "T"));
}

TEST(StateMachine, ResetTriggerCancelsIt) {
    StateMachine sm;
    sm.setController(controller(kGated));
    sm.setTrigger(id("T"), true);
    sm.setTrigger(id("T"), false);
    // With Go set, the cancelled trigger is the only thing holding the transition back.
    sm.setBool(id("Go"), true);
    run(sm, 0.2f);
    EXPECT_EQ(stateName(sm, 0), "Idle");
}

TEST(StateMachine, ParametersOfAnotherTypeOrMissingAreRefused) {
    StateMachine sm;
    sm.setController(controller(kGated));
    EXPECT_EQ(sm.setFloat(id("Go"), 1), StateMachine::Access::WrongType);
    // A trigger can be read through getBool but not written through setBool; setTrigger is the way
    // to set one.
    EXPECT_EQ(sm.setBool(id("T"), true), StateMachine::Access::WrongType);
    EXPECT_EQ(sm.setInt(id("Nope"), 1), StateMachine::Access::Missing);
    // Starts as true, so the false below has to come from the machine: neither the refused
    // setFloat nor the default turned Go on.
    bool go = true;
    EXPECT_EQ(sm.getBool(id("Go"), go), StateMachine::Access::Ok);
    EXPECT_FALSE(go);
}

constexpr const char* kExit = R"({
  "layers": [{"name": "Base", "states": [
    {"name": "Loop", "length": 1, "transitions": [{"to": "Once", "exitTime": 0.5}]},
    {"name": "Once", "length": 2, "loop": false, "transitions": [{"to": "Loop", "exitTime": 1}]}]}]})";

// Exit times are fractions of the state's length. Loop lasts 1 second and leaves at 0.5, so it is
// still there at 0.45 seconds and gone at 0.55. Once lasts 2 seconds and leaves at its end: after
// 2.45 seconds in total it has played about 1.95, and after 2.6 it is over.
TEST(StateMachine, ExitTimesFireWhenTheirTimeIsPassed) {
    StateMachine sm;
    sm.setController(controller(kExit));
    run(sm, 0.45f);
    EXPECT_EQ(stateName(sm, 0), "Loop");
    run(sm, 0.1f);
    EXPECT_EQ(stateName(sm, 0), "Once");
    run(sm, 1.9f);
    EXPECT_EQ(stateName(sm, 0), "Once");
    run(sm, 0.15f);
    EXPECT_EQ(stateName(sm, 0), "Loop");
}

TEST(StateMachine, LoopingExitTimeBelowOneIsMetOncePerLoop) {
    StateMachine sm;
    sm.setController(controller(kExit));
    // Entering at 0.7 has already passed this loop's 0.5: the next chance is at 1.5.
    sm.play(0, id("Loop"), 0.7f);
    // Runs from 0.7 to about 1.4, across the loop's end but short of 1.5. The next 0.15 seconds
    // reach 1.55 and fire the transition.
    run(sm, 0.7f);
    EXPECT_EQ(stateName(sm, 0), "Loop");
    run(sm, 0.15f);
    EXPECT_EQ(stateName(sm, 0), "Once");
}

constexpr const char* kTwoStates = R"({
  "layers": [{"name": "Base", "states": [
    {"name": "Walk", "clip": "walk", "length": 1},
    {"name": "Die", "clip": "dead", "length": 2, "loop": false}]}]})";

TEST(StateMachine, CrossFadeReportsTheNextStateUntilItIsDone) {
    StateMachine sm;
    sm.setController(controller(kTwoStates));
    ASSERT_TRUE(sm.crossFade(0, id("Die"), 0.2f, 0));
    EXPECT_TRUE(sm.inTransition(0));
    // Six of the fade's twelve steps, so the progress is one half.
    run(sm, 0.1f);
    EXPECT_NEAR(sm.transitionProgress(0), 0.5f, 0.02f);
    EXPECT_EQ(stateName(sm, 0), "Walk");
    EXPECT_EQ(sm.next(0).state, 1);
    std::array<ClipSample, kMaxLayerSamples> samples{};
    // Each of the two states plays a single clip, so the fade yields exactly two samples, and
    // their weights must share out the whole.
    ASSERT_EQ(sm.samples(0, samples), 2);
    EXPECT_NEAR(samples[0].weight + samples[1].weight, 1.0f, 1e-5f);
    // Seven more steps make thirteen, one beyond the fade's twelve, so rounding in the summed time
    // cannot leave it just short of done.
    run(sm, 0.12f);
    EXPECT_FALSE(sm.inTransition(0));
    EXPECT_EQ(stateName(sm, 0), "Die");
    EXPECT_EQ(sm.next(0).state, -1);
    // The target kept its own time through the fade.
    EXPECT_NEAR(sm.current(0).time, 0.22f / 2, 0.01f);
}

TEST(StateMachine, NegativeSpeedPlaysBackwards) {
    StateMachine sm;
    sm.setController(controller(kTwoStates));
    sm.play(0, id("Walk"), 0.5f);
    // Walk lasts 1 second, so a quarter of a second backwards takes its time from 0.5 to 0.25.
    run(sm, 0.25f, -1);
    EXPECT_NEAR(sm.current(0).time, 0.25f, 1e-3f);
    std::array<ClipSample, kMaxLayerSamples> samples{};
    run(sm, 0.5f, -1);
    // A looping state wraps backwards into the previous loop.
    sm.samples(0, samples);
    // Another half second back brings the time to -0.25, which a looping state plays at phase
    // 0.75.
    EXPECT_NEAR(samples[0].phase, 0.75f, 1e-3f);

    sm.play(0, id("Die"), 1);
    // Die lasts 2 seconds, so one second backwards covers half of it. The five seconds after that
    // would go far below zero if the time were not held at the start.
    run(sm, 1, -1);
    EXPECT_NEAR(sm.current(0).time, 0.5f, 1e-3f);
    run(sm, 5, -1);
    EXPECT_EQ(sm.current(0).time, 0.0f);  // a state that does not loop stops at its start
}

// The clip called stand uses the pose idle, so tests look samples up by pose and not by clip name.
// Line blends along one parameter by thresholds; Plane places its motions by Turn in X and Forward
// in Y.
constexpr const char* kBlends = R"({
  "parameters": [{"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"}],
  "clips": [{"name": "stand", "pose": "idle", "length": 2},
            {"name": "walk", "length": 1, "rootMotion": {"forwardSpeed": 1.5}},
            {"name": "run", "length": 0.5, "rootMotion": {"forwardSpeed": 4}}],
  "layers": [{"name": "Base", "states": [
    {"name": "Line", "blend": {"parameter": "Forward", "motions": [
      {"clip": "stand", "threshold": 0}, {"clip": "walk", "threshold": 0.5}, {"clip": "run", "threshold": 1}]}},
    {"name": "Plane", "blend": {"type": "2D", "parameter": "Turn", "parameterY": "Forward", "motions": [
      {"clip": "stand", "position": [0, 0]}, {"clip": "run", "position": [0, 1]},
      {"clip": "turn_left", "position": [-1, 0]}, {"clip": "turn_right", "position": [1, 0]}]}}]}]})";

struct BlendCase {
    const char* state;
    float forward, turn;
    std::vector<std::pair<const char*, float>> weights;  // clip pose name, weight
};

class BlendWeights : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendWeights, FollowTheParameters) {
    const BlendCase& c = GetParam();
    StateMachine sm;
    sm.setController(controller(kBlends));
    sm.play(0, id(c.state), 0);
    // Both parameters are set for every case, even though Line reads only Forward.
    sm.setFloat(id("Forward"), c.forward);
    sm.setFloat(id("Turn"), c.turn);
    sm.advance(kDt, 1);
    std::array<ClipSample, kMaxLayerSamples> samples{};
    const int n = sm.samples(0, samples);
    float total = 0;
    for (int i = 0; i < n; ++i)
        total += samples[static_cast<std::size_t>(i)].weight;
    EXPECT_NEAR(total, 1.0f, 1e-4f);
    // Weights are summed per pose, since several samples may share one. The listed weights add up
    // to 1, as does the total above, so nothing noticeable is left for an unlisted pose.
    for (const auto& [pose, weight] : c.weights) {
        float w = 0;
        for (int i = 0; i < n; ++i)
            if (samples[static_cast<std::size_t>(i)].pose == proceduralPoseIndex(pose))
                w += samples[static_cast<std::size_t>(i)].weight;
        EXPECT_NEAR(w, weight, 1e-3f) << pose;
    }
}

// Values outside the thresholds hold the end motion: -1 gives pure idle and 3 gives pure run.
// Forward 0.75 lies halfway between walk at 0.5 and run at 1, hence equal shares; in the plane,
// (0, 0.5) is halfway between idle and run.
INSTANTIATE_TEST_SUITE_P(
    Table, BlendWeights,
    ::testing::Values(BlendCase{"Line", -1, 0, {{"idle", 1}}},
                      BlendCase{"Line", 0.5f, 0, {{"walk", 1}}},
                      BlendCase{"Line", 0.75f, 0, {{"walk", 0.5f}, {"run", 0.5f}}},
                      BlendCase{"Line", 3, 0, {{"run", 1}}}, BlendCase{"Plane", 1, 0, {{"run", 1}}},
                      BlendCase{"Plane", 0, -1, {{"turn_left", 1}}},
                      BlendCase{"Plane", 0.5f, 0, {{"idle", 0.5f}, {"run", 0.5f}}}));

TEST(StateMachine, BlendedRootMotionAndLengthFollowTheWeights) {
    StateMachine sm;
    sm.setController(controller(kBlends));
    sm.setFloat(id("Forward"), 0.75f);
    sm.advance(kDt, 1);
    // Line is the first state and so the starting one. Walk and run each weigh one half, giving a
    // speed of 0.75 + 2 = 2.75 and a length of 0.5 + 0.25 = 0.75 seconds.
    EXPECT_NEAR(sm.rootVelocity().z, 0.5f * 1.5f + 0.5f * 4.0f, 1e-4f);
    EXPECT_NEAR(sm.current(0).length, 0.75f, 1e-4f);
    sm.advance(kDt, -2);
    // Playback speed scales root motion with its sign, so the blended 2.75 becomes -5.5 when
    // playing backwards at double speed.
    EXPECT_NEAR(sm.rootVelocity().z, -2 * 2.75f, 1e-4f);
}

}  // namespace

namespace {

// A curve entry holds a phase followed by a velocity in X, Y and Z, read with linear
// interpolation. Phase 0.25 lies halfway between Z speeds 0 and 4, giving 2; phase 0.75 lies
// halfway down again, with Y at 0.5. The turn speed is constant.
TEST(StateMachine, RootMotionCurveIsReadAtTheStatesPhase) {
    StateMachine sm;
    sm.setController(controller(R"({"layers": [{"name": "Base", "states": [
      {"name": "Dash", "length": 1, "loop": false,
       "rootMotion": {"curve": [[0, 0, 0, 0], [0.5, 0, 0, 4], [1, 0, 1, 0]], "turnSpeed": 30}}]}]})"));
    run(sm, 0.25f);
    EXPECT_NEAR(sm.rootVelocity().z, 2.0f, 0.1f);
    EXPECT_NEAR(sm.rootTurnSpeed(), 30.0f, 1e-4f);
    run(sm, 0.5f);
    EXPECT_NEAR(sm.rootVelocity().z, 2.0f, 0.1f);
    EXPECT_NEAR(sm.rootVelocity().y, 0.5f, 0.05f);
}

}  // namespace
