// The Animator on an object in a running world: damped parameters, root motion applied or
// handed to a component, the IK pass, disabled animators and unscaled time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "anim_fixture.h"

using namespace engine;
using namespace engine::anim;
using anim_test::AnimFixture;
using anim_test::kFrame;

namespace {

// Drives an Animator on the hero object through whole world frames and checks what reaches the
// transform, the other components and the log. Most tests share this controller: its first layer
// walks forward at 3 m/s times the Scale parameter, and its first and third layers ask for an IK
// pass. Small components defined between the tests listen to the root-motion and IK hooks, and are
// added after the Animator because some look it up as they are created. With 60 frames to the
// second and a clip one second long, frame counts turn directly into normalized time and metres.
constexpr const char* kMover = R"({
  "parameters": [{"name": "F", "type": "float"}, {"name": "Go", "type": "bool"},
                 {"name": "Scale", "type": "float", "default": 1}],
  "layers": [
    {"name": "Base", "ikPass": true, "states": [
      {"name": "Stride", "clip": "walk", "length": 1,
       "rootMotion": {"forwardSpeed": 3, "scaleBy": "Scale"}},
      {"name": "Still", "clip": "idle"}]},
    {"name": "Face", "states": [{"name": "Empty"}]},
    {"name": "Hands", "ikPass": true, "states": [{"name": "Empty"}]}]})";

// Critically damped approach from 0 to 1: what smoothing over dampTime should give.
float analytic(float t, float dampTime) {
    // At t = dampTime the product w * t is 2, so the curve has reached 1 - 3 * exp(-2), about
    // 0.594, whatever the damp time.
    const float w = 2.0f / dampTime;
    return 1.0f - (1.0f + w * t) * std::exp(-w * t);
}

struct DampCase {
    float dampTime;
    float dt;
};

class DampedFloat : public AnimFixture, public ::testing::WithParamInterface<DampCase> {};

// Feeds the same target again on each step, as a game would once a frame, and compares each result
// with the exact curve. The value must climb without falling back or passing 1. At five damp times
// the curve stands at 1 - 11 * exp(-10), about 0.9995, so the final bound of 0.99 leaves room for
// stepping error.
TEST_P(DampedFloat, ApproachesItsTargetLikeACriticallyDampedSpring) {
    const auto [dampTime, dt] = GetParam();
    Animator& a = animate(kMover);
    const int id = Animator::stringToHash("F");
    float last = 0;
    float t = 0;
    while (t < 5 * dampTime) {
        a.setFloat(id, 1.0f, dampTime, dt);
        t += dt;
        const float v = a.getFloat(id);
        EXPECT_GE(v, last) << "not monotone at t=" << t;
        EXPECT_LE(v, 1.0f) << "overshoot at t=" << t;
        EXPECT_NEAR(v, analytic(t, dampTime), 0.01f) << "t=" << t;
        last = v;
    }
    // After one damp time about 59% of the way; after five, all but a trace.
    EXPECT_GT(last, 0.99f);
}

// The steps are coarse on purpose of range: 6, 5 and 15 of them fit into one damp time.
INSTANTIATE_TEST_SUITE_P(Table, DampedFloat,
                         ::testing::Values(DampCase{0.1f, 1 / 60.0f}, DampCase{0.1f, 0.02f},
                                           DampCase{0.5f, 1 / 30.0f}));

TEST_F(AnimFixture, DampedFloatAfterOneDampTimeIsInTheExpectedBand) {
    Animator& a = animate(kMover);
    // Five steps of 0.02 s make exactly one damp time of 0.1 s, where the exact curve gives about
    // 0.594. The band below allows for the error of such large steps.
    for (int i = 0; i < 5; ++i)
        a.setFloat("F", 1.0f, 0.1f, 0.02f);
    EXPECT_GT(a.getFloat("F"), 0.56f);
    EXPECT_LT(a.getFloat("F"), 0.63f);
    // A plain set jumps straight there and forgets the damping speed.
    a.setFloat("F", 0.0f);
    // Exact comparison is right here, because a plain set stores the value without smoothing.
    EXPECT_EQ(a.getFloat("F"), 0.0f);
    // Value and target are both 0, so speed left over from the climb is what could move the value.
    // Staying at exactly 0 shows that it was cleared.
    a.setFloat("F", 0.0f, 0.1f, 0.02f);
    EXPECT_EQ(a.getFloat("F"), 0.0f);
}

// Takes the root motion and records the order of the hooks it sees.
class Recorder : public Component {
  public:
    explicit Recorder(bool handle) : mHandle(handle) {}
    // The Animator must already be on the object, as the pointer is used without a check. Claiming
    // the motion here means that it is in force before the first frame.
    void onCreate() override {
        if (mHandle) getComponent<Animator>()->setRootMotionHandledByScript(true);
    }
    void onRootMotion(const RootMotion& m) override {
        // Summing the per-frame deltas gives the whole distance reported, which can be compared
        // with how far the transform really went.
        moved += m.deltaPosition;
        events.push_back("root");
        if (m.animator) sawAnimator = true;
    }
    void onIkPass(int layer) override { events.push_back("ik" + std::to_string(layer)); }

    Vec3 moved{0, 0, 0};
    std::vector<std::string> events;
    bool sawAnimator = false;

  private:
    bool mHandle;
};

// The two expected distances are separate because the hook hears about the motion even when the
// transform is not moved by it.
struct RootCase {
    const char* label;
    bool applyRootMotion;
    bool handler;
    float speed;
    float scale;
    float expectMoved;      // metres the transform moved along its forward in one second
    float expectDelivered;  // metres reported to the hook
};

class RootMotionDelivery : public AnimFixture, public ::testing::WithParamInterface<RootCase> {};

// Turning the hero by 90 degrees makes sure the motion follows the body's facing and not a fixed
// world axis: it must show up in x and leave z at 0.
TEST_P(RootMotionDelivery, MovesTheBodyOrHandsTheMotionOver) {
    const RootCase& c = GetParam();
    hero.transform().setEulerAngles({0, 90, 0});  // forward is +X now
    Animator& a = animate(kMover);
    Recorder& rec = hero.addComponent<Recorder>(c.handler);
    a.setApplyRootMotion(c.applyRootMotion);
    a.setSpeed(c.speed);
    a.setFloat("Scale", c.scale);
    // One second of play, so the distance is 3 * speed * scale. With scale 0.5 that is 3 * 1 * 0.5
    // = 1.5 m, and with speed 2 it is 6 m.
    frames(60);
    const Vec3 p = hero.transform().position();
    EXPECT_NEAR(p.x, c.expectMoved, 0.02f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    EXPECT_NEAR(rec.moved.x, c.expectDelivered, 0.02f);
    EXPECT_TRUE(rec.sawAnimator);
    // Velocity is in metres per second, so over one second it matches the distance in size. A
    // length has no sign, hence fabs for the backwards case. It is reported even when the
    // transform stays put.
    EXPECT_NEAR(glm::length(a.velocity()), std::fabs(c.expectDelivered), 1e-3f);
}

// The labels become part of the test names, so they may hold just letters, digits and underscores
// and must differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Table, RootMotionDelivery,
    ::testing::Values(RootCase{"AppliedToTheTransform", true, false, 1, 1, 3, 3},
                      RootCase{"OffLeavesTheTransform", false, false, 1, 1, 0, 3},
                      RootCase{"HandlerTakesIt", true, true, 1, 1, 0, 3},
                      RootCase{"ScaledByItsParameter", true, false, 1, 0.5f, 1.5f, 1.5f},
                      RootCase{"FasterPlayback", true, false, 2, 1, 6, 6},
                      RootCase{"BackwardsPlayback", true, false, -1, 1, -3, -3}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

// Claims the motion and then asks the Animator to apply it after all, which should give the same
// result as having no handler.
class BuiltinApplier : public Component {
  public:
    void onCreate() override { getComponent<Animator>()->setRootMotionHandledByScript(true); }
    void onRootMotion(const RootMotion& m) override { m.animator->applyBuiltinRootMotion(); }
};

TEST_F(AnimFixture, HandlerCanApplyTheMotionUnchanged) {
    animate(kMover);
    hero.addComponent<BuiltinApplier>();
    frames(30);
    // Half a second at 3 m/s is 1.5 m, along z because this hero is not turned.
    EXPECT_NEAR(hero.transform().position().z, 1.5f, 0.02f);
}

TEST_F(AnimFixture, RootTurnRotatesTheBodyAboutUp) {
    animate(R"({"layers": [{"name": "Base", "states": [
      {"name": "Circle", "clip": "walk", "rootMotion": {"forwardSpeed": 1, "turnSpeed": 90}}]}]})");
    frames(60);
    EXPECT_NEAR(hero.transform().eulerAngles().y, 90, 0.5f);
    // Walking a quarter circle of radius 2/pi ends up that far ahead and to the right.
    const float r = 2 / kPi;
    // One second at 1 m/s walks an arc of 1 m while turning pi/2 radians, so the radius is 1 / (pi
    // / 2), about 0.637. The tolerance covers walking the arc in 60 straight pieces.
    EXPECT_NEAR(hero.transform().position().x, r, 0.03f);
    EXPECT_NEAR(hero.transform().position().z, r, 0.03f);
}

// The layer at index 1 has no ikPass, so ik1 must be missing. Comparing the whole list over two
// frames checks both the order within a frame and that it repeats.
TEST_F(AnimFixture, IkPassRunsAfterRootMotionForIkLayersOnly) {
    animate(kMover);
    Recorder& rec = hero.addComponent<Recorder>(false);
    frames(2);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"root", "ik0", "ik2", "root", "ik0", "ik2"}));
}

class GoalSetter : public Component {
  public:
    void onIkPass(int) override {
        auto* a = getComponent<Animator>();
        a->setIkPosition(IkGoal::RightHand, {0.3f, 1.2f, 0.4f});
        a->setIkPositionWeight(IkGoal::RightHand, 1);
    }
};

TEST_F(AnimFixture, GoalWeightsLastOnlyForTheFrameTheyAreSetIn) {
    Animator& a = animate(kMover);
    GoalSetter& setter = hero.addComponent<GoalSetter>();
    frames(1);
    EXPECT_EQ(a.ikPositionWeight(IkGoal::RightHand), 1.0f);
    // With the setter disabled nothing renews the weight, so the next frame must bring it back to
    // 0. A goal has to be set again in each IK pass that wants it.
    setter.setEnabled(false);
    frames(1);
    EXPECT_EQ(a.ikPositionWeight(IkGoal::RightHand), 0.0f);
}

TEST_F(AnimFixture, DisabledAnimatorAdvancesNothing) {
    Animator& a = animate(kMover);
    Recorder& rec = hero.addComponent<Recorder>(false);
    frames(15);
    const float t = a.currentStateInfo(0).normalizedTime;
    const Vec3 p = hero.transform().position();
    // Drops what the first 15 frames recorded, so the empty check below speaks for the disabled
    // stretch alone.
    rec.events.clear();
    a.setEnabled(false);
    a.setFloat("F", 2);  // parameters still take values
    frames(30);
    EXPECT_EQ(a.currentStateInfo(0).normalizedTime, t);
    EXPECT_EQ(hero.transform().position(), p);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(a.getFloat("F"), 2.0f);
    a.setEnabled(true);
    frames(15);
    // 15 frames are 0.25 of the one-second clip. Play resumes from t, and the 30 disabled frames
    // are not caught up.
    EXPECT_NEAR(a.currentStateInfo(0).normalizedTime, t + 0.25f, 1e-3f);
}

TEST_F(AnimFixture, UnscaledAnimatorKeepsPlayingWhileTheGameIsPaused) {
    Animator& scaled = animate(kMover);
    GameObject& panel = world.createObject("Panel");
    Animator& unscaled = panel.addComponent<Animator>(anim_test::controller(kMover));
    unscaled.setUpdateMode(AnimatorUpdateMode::UnscaledTime);
    // The frames still receive their usual step. At scale 0 the first animator stands at 0, while
    // the unscaled one covers 30 / 60 = 0.5 of its clip.
    world.setTimeScale(0);
    frames(30);
    EXPECT_EQ(scaled.currentStateInfo(0).normalizedTime, 0.0f);
    EXPECT_NEAR(unscaled.currentStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    EXPECT_EQ(hero.transform().position(), Vec3(0));
}

// No frame is run here. Game code may call play or crossFade and ask about the state in the same
// update, so the answers must not wait for the next one.
TEST_F(AnimFixture, PlayAndStateInfoAnswerAtOnce) {
    Animator& a = animate(kMover);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Stride"));
    a.play("Still", 0, 0.25f);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Still"));
    EXPECT_FLOAT_EQ(a.currentStateInfo(0).normalizedTime, 0.25f);
    a.crossFade("Stride", 0.3f);
    EXPECT_TRUE(a.isInTransition(0));
    EXPECT_TRUE(a.nextStateInfo(0).isName("Stride"));
    EXPECT_EQ(a.layerIndex("Hands"), 2);
    EXPECT_EQ(a.layerName(1), "Face");
}

// Warnings are kept to one for each misuse because such calls tend to sit in per-frame code: two
// wrong sets of Go leave a single line. The failed play must also leave the current state alone.
TEST_F(AnimFixture, MisusedParametersAreIgnoredWithOneWarningEach) {
    Animator& a = animate(kMover);
    a.setFloat("Go", 1);
    a.setFloat("Go", 2);
    a.setBool("Missing", true);
    a.play("Nowhere");
    EXPECT_FALSE(a.getBool("Go"));
    EXPECT_EQ(world.log().count("Animator on 'Hero': parameter 'Go' is not a float"), 1u);
    EXPECT_TRUE(world.log().contains("Animator on 'Hero': no parameter 'Missing'"));
    EXPECT_TRUE(world.log().contains("Animator on 'Hero': no state 'Nowhere' to play"));
    EXPECT_TRUE(a.currentStateInfo(0).isName("Stride"));
}

TEST_F(AnimFixture, BadControllerFileKeepsTheOldOneAndLogs) {
    Animator& a = animate(kMover);
    EXPECT_FALSE(a.loadController("/nonexistent/hero.json"));
    EXPECT_TRUE(world.log().contains("/nonexistent/hero.json: cannot open the file"));
    EXPECT_TRUE(a.currentStateInfo(0).isName("Stride"));
}

TEST_F(AnimFixture, DestroyedAnimatorLeavesTheSystem) {
    animate(kMover);
    frames(1);
    auto* sys = world.system<AnimationSystem>();
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->animatorCount(), 1u);
    world.destroy(hero);
    // The frames after destroy give the removal time to go through before the system's count is
    // read.
    frames(2);
    EXPECT_EQ(sys->animatorCount(), 0u);
}

// A component that destroys its own object from inside the root-motion hook.
class SelfDestroyer : public Component {
  public:
    // Destroys at once, so the Animator and this component are gone while the system is still in
    // the middle of its update for them.
    void onRootMotion(const RootMotion&) override { world().destroyImmediate(gameObject()); }
    void onIkPass(int) override { ++ikCalls; }
    // Static so that the count can be read after the component has died. It outlives a test too,
    // so a test must reset it first.
    static inline int ikCalls = 0;
};

// Root motion comes before the IK pass, and layer 0 asks for one, so a call counted here would
// mean that the system went on with a dead object. The hero reference must not be used after the
// frames.
TEST_F(AnimFixture, ObjectDestroyedInsideAHookIsNotTouchedAgain) {
    animate(kMover);
    hero.addComponent<HumanoidRig>();
    hero.addComponent<SelfDestroyer>();
    SelfDestroyer::ikCalls = 0;
    frames(3);
    EXPECT_EQ(SelfDestroyer::ikCalls, 0);
    EXPECT_EQ(world.system<AnimationSystem>()->animatorCount(), 0u);
}

}  // namespace
