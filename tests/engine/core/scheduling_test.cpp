// Delayed calls, timed sequences and the fixed step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/sequence.h"
#include "engine/core/world.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// The operation is registered under a string name in onCreate, and invoke later finds it by that
// name. The lambda captures this, so no delayed call may outlive the component.
struct Counter : Component {
    int calls = 0;
    void onCreate() override {
        defineOperation("tick", [this] { ++calls; });
    }
};
}  // namespace

TEST(DelayedCalls, WaitWhileTheTimeScaleIsZero) {
    World world;
    auto& c = world.createObject("c").addComponent<Counter>();
    c.invoke("tick", 1.0f);
    world.setTimeScale(0);
    // Ten seconds of frames pass, but at time scale zero none of it counts towards the one-second
    // delay.
    for (int i = 0; i < 600; ++i)
        world.frame(kFrame);
    EXPECT_EQ(c.calls, 0);
    EXPECT_TRUE(c.isInvoking("tick"));
    world.setTimeScale(1);
    // 59 frames make about 0.983 s of scaled time, still short of the delay; the sixtieth reaches
    // 1 s and fires the call.
    for (int i = 0; i < 59; ++i)
        world.frame(kFrame);
    EXPECT_EQ(c.calls, 0);
    world.frame(kFrame);
    EXPECT_EQ(c.calls, 1);
    EXPECT_FALSE(c.isInvoking("tick"));
}

TEST(DelayedCalls, RepeatAndCancel) {
    World world;
    auto& c = world.createObject("c").addComponent<Counter>();
    c.invokeRepeating("tick", 0.5f, 0.25f);
    for (int i = 0; i < 60; ++i)
        world.frame(kFrame);  // 1 s: at 0.5, 0.75, 1.0
    EXPECT_EQ(c.calls, 3);
    // The next repeat would be due at 1.25 s, so a second more of frames would show it if the
    // cancel had not worked.
    c.cancelInvoke("tick");
    for (int i = 0; i < 60; ++i)
        world.frame(kFrame);
    EXPECT_EQ(c.calls, 3);
}

TEST(DelayedCalls, AreDroppedWithTheirComponentAndUnknownNamesAreLogged) {
    World world;
    GameObject& o = world.createObject("c");
    auto& c = o.addComponent<Counter>();
    c.invoke("tick", 0.1f);
    // The unknown name is reported when the call is requested, not when it would be due: the log
    // is checked before any frame runs.
    c.invoke("untick", 0.1f);
    EXPECT_TRUE(world.log().contains("c has no operation untick to call later"));
    // The call is due after 0.1 s, about six frames, so the object goes while it is still pending.
    // The 30 frames at the end run well past that time.
    world.destroy(o);
    world.frame(kFrame);
    EXPECT_EQ(world.delayedCalls().count(), 0u);
    for (int i = 0; i < 30; ++i)
        world.frame(kFrame);  // would be a use-after-free under ASan
}

struct WaitCase {
    const char* name;
    Wait (*make)();
    float timeScale;
    int framesUntilResumed;  // -1: not within 200 frames
};

class SequenceWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(SequenceWaits, ResumeOnTheirOwnClock) {
    const WaitCase& tc = GetParam();
    World world;
    world.setTimeScale(tc.timeScale);
    struct Waiter : Component {
        Wait (*make)();
        int before = 0, after = 0;
        Sequence run() {
            ++before;
            co_await make();
            ++after;
        }
    };
    auto& w = world.createObject("w").addComponent<Waiter>();
    w.make = tc.make;
    w.startSequence(w.run());
    EXPECT_EQ(w.before, 1) << "the first part runs inside startSequence";
    EXPECT_EQ(w.after, 0);
    int frames = 0;
    // The limit ends the loop for waits that never resume while paused; the longest wait that does
    // resume takes 60 frames, well below it.
    while (w.after == 0 && frames < 200) {
        world.frame(kFrame);
        ++frames;
    }
    EXPECT_EQ(w.after == 0 ? -1 : frames, tc.framesUntilResumed) << tc.name;
}

// Half a second is 30 frames of 1/60 s; at half speed each frame adds only 1/120 s, so it takes
// 60. Real-time and frame waits go on at time scale zero, while scaled waits and physics steps do
// not.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, SequenceWaits,
    ::testing::Values(
        WaitCase{"scaled", [] { return wait::seconds(0.5); }, 1.0f, 30},
        WaitCase{"scaled at half speed", [] { return wait::seconds(0.5); }, 0.5f, 60},
        WaitCase{"scaled while paused", [] { return wait::seconds(0.5); }, 0.0f, -1},
        WaitCase{"real while paused", [] { return wait::realSeconds(0.5); }, 0.0f, 30},
        WaitCase{"one frame", [] { return wait::frame(); }, 1.0f, 1},
        WaitCase{"one frame while paused", [] { return wait::frame(); }, 0.0f, 1},
        WaitCase{"end of frame", [] { return wait::endOfFrame(); }, 1.0f, 1},
        // 1/60 s frames against 0.02 s steps: the first step falls in frame 2.
        WaitCase{"physics step", [] { return wait::physicsStep(); }, 1.0f, 2},
        WaitCase{"physics step while paused", [] { return wait::physicsStep(); }, 0.0f, -1}),
    [](const auto& testCase) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "one frame"
        // becomes "one_frame". The cast matters because isalnum is undefined for negative char
        // values.
        std::string n = testCase.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Sequences, EndWithTheirComponentAndCanBeStopped) {
    World world;
    struct Looper : Component {
        int ticks = 0;
        Sequence run() {
            for (;;) {
                ++ticks;
                co_await wait::frame();
            }
        }
    };
    GameObject& o = world.createObject("l");
    auto& l = o.addComponent<Looper>();
    SequenceId id = l.startSequence(l.run());
    l.startSequence(l.run());
    EXPECT_EQ(world.sequences().count(), 2u);
    world.frame(kFrame);
    // Each of the two sequences ticks once inside startSequence and once in the frame, which makes
    // 4. With one stopped, the next frame adds a single tick.
    EXPECT_EQ(l.ticks, 4);
    l.stopSequence(id);
    world.frame(kFrame);
    EXPECT_EQ(l.ticks, 5);
    world.destroy(o);
    world.frame(kFrame);
    EXPECT_EQ(world.sequences().count(), 0u);
}

TEST(Sequences, UntilWaitsForItsCondition) {
    World world;
    struct Gate : Component {
        bool open = false, through = false;
        Sequence run() {
            // The lambda reads open through this when the condition is tested, so setting the
            // field from outside is enough to let the sequence through in the next frame.
            co_await wait::until([this] { return open; });
            through = true;
        }
    };
    auto& g = world.createObject("g").addComponent<Gate>();
    g.startSequence(g.run());
    for (int i = 0; i < 10; ++i)
        world.frame(kFrame);
    EXPECT_FALSE(g.through);
    g.open = true;
    world.frame(kFrame);
    EXPECT_TRUE(g.through);
}

// steps[i] is the number of whole steps expected from the call that advances by frames[i]; the two
// lists must be equally long.
struct StepCase {
    double step;
    std::vector<double> frames;
    std::vector<int> steps;
};

class FixedStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStep, AccumulatesWholeSteps) {
    const StepCase& tc = GetParam();
    // The second argument caps the steps of one advance at 4. Time short of a whole step is
    // carried over to the next call.
    FixedStepClock clock(tc.step, 4);
    std::vector<int> got;
    for (double f : tc.frames)
        got.push_back(clock.advance(f).steps);
    EXPECT_EQ(got, tc.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedStep,
    ::testing::Values(StepCase{0.02,
                               {1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0},
                               {0, 1, 1, 1, 1, 1}},
                      StepCase{0.02, {0.0, 0.0}, {0, 0}},
                      // A hitch is capped after accumulating: the surplus is dropped.
                      StepCase{0.02, {1.0, 0.02}, {4, 1}}));

TEST(FixedStep, AlphaIsTheLeftoverFraction) {
    FixedStepClock clock(0.02);
    // 0.03 s is one step of 0.02 with 0.01 left over, and 0.01 / 0.02 is the 0.5.
    EXPECT_EQ(clock.advance(0.03), (StepPlan{1, 0.5f}));
}

TEST(Sequences, AStringOfWaitsKeepsExactTimeHoweverTheFramesFall) {
    World world;
    struct Typist : Component {
        std::vector<long> typedAt;
        Sequence run() {
            co_await wait::seconds(0.5);
            for (int i = 0; i < 10; ++i) {
                co_await wait::seconds(0.07);
                typedAt.push_back(world().time().frameCount);
            }
        }
    };
    auto& t = world.createObject("t").addComponent<Typist>();
    t.startSequence(t.run());
    for (int i = 0; i < 120; ++i)
        world.frame(kFrame);
    // The first character is due at 0.57 s, or 34.2 frames, so it lands in frame 35; the last at
    // 1.2 s, frame 72. Rounding every wait up to 5 frames would end at frame 80. The 1e-6 below
    // keeps a rounding error from pushing 72 up to 73.
    ASSERT_EQ(t.typedAt.size(), 10u);
    // Character k lands on the first frame at or after 0.5 + 0.07 k s, not drifting a frame
    // further behind with every wait.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(t.typedAt[static_cast<std::size_t>(k - 1)],
                  static_cast<long>(std::ceil((0.5 + 0.07 * k) * 60 - 1e-6)))
            << k;
}

TEST(Sequences, AZeroWaitResumesOncePerFrame) {
    World world;
    struct Spinner : Component {
        int turns = 0;
        Sequence run() {
            for (;;) {
                ++turns;
                co_await wait::seconds(0);
            }
        }
    };
    auto& s = world.createObject("s").addComponent<Spinner>();
    s.startSequence(s.run());
    for (int i = 0; i < 5; ++i)
        world.frame(kFrame);
    // One turn runs inside startSequence and one in each of the five frames. A zero wait that
    // resumed at once would never leave this endless loop.
    EXPECT_EQ(s.turns, 6);
}
