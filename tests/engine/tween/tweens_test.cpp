// Tweens over frames: easing shape, loops, delays, time scale, and what happens to a tween
// when its object is disabled or destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tweens.h"

using namespace engine;
using namespace engine::tween;

namespace {

// Frame counts in these tests are durations times 60: 30 frames are half a second, 15 are a
// quarter.
constexpr double kFrame = 1.0 / 60.0;

// The fixture holds one world, its tween system, one box and a counter that completion callbacks
// raise. The world must stay the first member, because the references after it are initialised
// from it in declaration order. The lambdas in the tests capture the fixture by reference to reach
// the counter.
class TweensTest : public ::testing::Test {
  protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(kFrame);
    }
    float x() const { return box.transform().localPosition().x; }

    World world;
    Tweens& tweens = world.ensureSystem<Tweens>();
    // Tests that set no position rely on the box starting at the origin, as with the half-way
    // value of 5 for a target of 10.
    GameObject& box = world.createObject("Box");
    int completed = 0;
};

TEST_F(TweensTest, ALinearTweenIsHalfWayAtHalfTimeAndEndsOnTarget) {
    TweenId id = tweens.moveLocal(box, {10, 4, -2}, 1.0f).onComplete([&] { ++completed; });
    // Half of the one second, so each axis has covered half its way: 10, 4, -2 gives 5, 2, -1.
    frames(30);
    const Vec3 p = box.transform().localPosition();
    EXPECT_NEAR(p.x, 5.0f, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f, 1e-3f);
    EXPECT_NEAR(p.z, -1.0f, 1e-3f);
    EXPECT_TRUE(tweens.isRunning(id));
    EXPECT_EQ(completed, 0);
    frames(30);
    EXPECT_EQ(box.transform().localPosition(), Vec3(10, 4, -2));
    EXPECT_FALSE(tweens.isRunning(id));
    EXPECT_EQ(completed, 1);
    // Frames past the end would show a callback that fires twice or a finished tween that is never
    // removed.
    frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweensTest, AnElasticTweenOvershootsThenSettlesExactlyOnTarget) {
    box.transform().setLocalPosition({0, 0, 0});
    tweens.moveLocal(box, {0, 3, 0}, 1.0f).ease(Ease::OutElastic).onComplete([&] { ++completed; });
    float highest = 0;
    // Runs 59 of the 60 frames one at a time, because the peak lies between start and end and is
    // seen only by sampling. The last frame is kept apart so that the exact landing can be
    // checked.
    for (int i = 0; i < 59; ++i) {
        frames(1);
        highest = std::max(highest, box.transform().localPosition().y);
    }
    EXPECT_GT(highest, 3.0f * 1.05f);
    frames(1);
    EXPECT_EQ(box.transform().localPosition().y, 3.0f);
    EXPECT_EQ(completed, 1);
}

// The flag means that the curve rises above 1. Dipping below 0 is a different matter, which this
// table does not describe.
struct EaseCase {
    Ease ease;
    bool overshoots;
};

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, StartsAtZeroEndsAtOneAndOvershootsOnlyIfItShould) {
    const EaseCase c = GetParam();
    EXPECT_NEAR(evaluate(c.ease, 0.0f), 0.0f, 1e-4f);
    // The end is compared exactly while the start has a tolerance: a tween has to land on its
    // target without a rounding error.
    EXPECT_EQ(evaluate(c.ease, 1.0f), 1.0f);
    EXPECT_EQ(evaluate(c.ease, 7.0f), 1.0f);  // time past the end is the end
    float lowest = 0, highest = 0;
    for (int i = 0; i <= 1000; ++i) {
        const float v = evaluate(c.ease, static_cast<float>(i) / 1000.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // An overshooting curve has to pass 1 by more than a hundredth, and its lowest value is not
    // checked. The others have to stay within 0 and 1, with a little slack for float rounding.
    if (c.overshoots) {
        EXPECT_GT(highest, 1.01f);
    } else {
        EXPECT_LE(highest, 1.0f + 1e-5f);
        EXPECT_GE(lowest, -1e-5f);
    }
}

// InBack is left out because it goes below 0 without being an overshoot at the end, so it has a
// test of its own. A new curve that stays in range or passes 1 belongs here.
const EaseCase kEases[] = {
    {Ease::Linear, false},     {Ease::InQuad, false},  {Ease::OutQuad, false},
    {Ease::InOutQuad, false},  {Ease::InCubic, false}, {Ease::OutCubic, false},
    {Ease::InOutCubic, false}, {Ease::InSine, false},  {Ease::OutSine, false},
    {Ease::InOutSine, false},  {Ease::OutBack, true},  {Ease::OutElastic, true},
    {Ease::OutBounce, false},
};

// Test names in gtest may hold only letters, digits and underscores, so the dashes in ease names
// are replaced. The names must also differ from each other.
INSTANTIATE_TEST_SUITE_P(All, EaseCurve, ::testing::ValuesIn(kEases), [](const auto& testCase) {
    std::string n(easeName(testCase.param.ease));
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
});

TEST(EaseCurve, InBackDipsBelowZeroFirst) {
    EXPECT_LT(evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_EQ(evaluate(Ease::InBack, 1.0f), 1.0f);
}

TEST_F(TweensTest, APingPongTweenReturnsToItsStartAfterTwoLegs) {
    box.transform().setLocalPosition({1, 2, 3});
    // The loop count counts legs, not round trips. Two legs of 30 frames give x = 3 at frame 15, 5
    // at 30, 3 again at 45 and the start value 1 at 60, where the callback fires once.
    tweens.moveLocal(box, {5, 2, 3}, 0.5f).loop(Loop::PingPong, 2).onComplete([&] { ++completed; });
    frames(15);
    EXPECT_NEAR(x(), 3.0f, 1e-3f);
    frames(15);
    EXPECT_NEAR(x(), 5.0f, 1e-3f);
    frames(15);
    EXPECT_NEAR(x(), 3.0f, 1e-3f);  // on its way back
    EXPECT_EQ(completed, 0);
    frames(15);
    EXPECT_EQ(box.transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, AnEndlessPingPongStaysBetweenItsEndsUntilCancelled) {
    // A count of -1 loops without end. A leg takes 15 frames, so the 600 frames below cover 40
    // legs and many turning points, where a wrong reflection would leave the range.
    TweenId id = tweens.moveLocal(box, {2, 0, 0}, 0.25f)
                     .ease(Ease::InOutSine)
                     .loop(Loop::PingPong, -1)
                     .onComplete([&] { ++completed; });
    for (int i = 0; i < 600; ++i) {
        frames(1);
        ASSERT_GE(x(), -1e-4f);
        ASSERT_LE(x(), 2.0f + 1e-4f);
    }
    EXPECT_TRUE(tweens.isRunning(id));
    // Cancelling must leave the box where it is, neither finishing the move nor going back. It
    // also must not count as completion, and a second cancel of the same id reports false.
    const float where = x();
    EXPECT_TRUE(tweens.cancel(id));
    EXPECT_FALSE(tweens.cancel(id));
    frames(10);
    EXPECT_EQ(x(), where);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweensTest, ARestartLoopJumpsBackToItsStartEachLeg) {
    tweens.moveLocal(box, {10, 0, 0}, 0.5f).loop(Loop::Restart, 3).onComplete([&] { ++completed; });
    frames(45);  // half way through the second leg
    EXPECT_NEAR(x(), 5.0f, 1e-3f);
    // Frame 89 is 29 of 30 frames into the third leg, about 9.67. The next frame must end on 10
    // rather than jump back to 0 for another leg.
    frames(44);
    EXPECT_GT(x(), 9.0f);
    EXPECT_EQ(completed, 0);
    frames(1);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, AFrameLongerThanAllItsLegsFinishesIt) {
    tweens.moveLocal(box, {10, 0, 0}, 0.1f).loop(Loop::PingPong, 3).onComplete([&] {
        ++completed;
    });
    // One step of 2 s swallows all three legs, 0.3 s together, yet completion is reported once.
    world.frame(2.0);
    EXPECT_EQ(x(), 10.0f);  // odd number of legs: ends on the target
    EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, ADelayedTweenStartsFromWhereTheObjectIsWhenItBegins) {
    // The delay takes 30 frames, and the box is moved to 4 during it. Fifteen frames into the move
    // x is 4 + (10 - 4) / 2 = 7; a start value read at creation would give 5.
    tweens.moveLocal(box, {10, 0, 0}, 0.5f).delay(0.5f);
    frames(20);
    box.transform().setLocalPosition({4, 0, 0});  // moved by something else meanwhile
    frames(10);
    EXPECT_NEAR(x(), 4.0f, 1e-3f);
    frames(15);
    EXPECT_NEAR(x(), 7.0f, 1e-3f);
}

TEST_F(TweensTest, FromOverridesTheCurrentValue) {
    box.transform().setLocalPosition({100, 0, 0});
    // Without the explicit start, the half-way value would be 55, between 100 and 10.
    tweens.moveLocal(box, {10, 0, 0}, 1.0f).from(Vec3(0, 0, 0));
    frames(30);
    EXPECT_NEAR(x(), 5.0f, 1e-3f);
}

TEST_F(TweensTest, RotateAndScaleWorkInLocalSpace) {
    GameObject& parent = world.createObject("Parent");
    parent.transform().setLocalScale({3, 3, 3});
    parent.transform().setLocalEulerAngles({0, 30, 0});
    // The local values have to survive the parenting: the turn starts from a local angle of 0, so
    // it stands at 45 half way to 90 whatever the parent's own 30 degrees are.
    box.transform().setParent(&parent.transform(), false);
    tweens.rotateLocal(box, {0, 90, 0}, 1.0f);
    tweens.scaleLocal(box, {2, 2, 2}, 1.0f).ease(Ease::OutBack);
    frames(30);
    EXPECT_NEAR(box.transform().localEulerAngles().y, 45.0f, 0.05f);
    frames(30);
    // Rotations are compared by the angle between them, which does not depend on how either one
    // splits into Euler angles.
    EXPECT_LT(angleBetween(box.transform().localRotation(), fromEulerDegrees({0, 90, 0})), 0.01f);
    EXPECT_EQ(box.transform().localScale(), Vec3(2, 2, 2));
    EXPECT_NEAR(box.transform().eulerAngles().y, 120.0f, 0.05f);  // the parent's turn on top
}

TEST_F(TweensTest, ValueTweensHandOverEachValue) {
    std::vector<float> seen;
    tweens.value(box, 1.0f, 0.0f, 0.1f, [&](float v) { seen.push_back(v); }).onComplete([&] {
        ++completed;
    });
    // The tween lasts 6 frames and hands over one value in each, with no extra call for the start
    // value. The third is 1 - 3/6 = 0.5, and the four spare frames must add nothing.
    frames(10);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_NEAR(seen[2], 0.5f, 1e-3f);
    EXPECT_EQ(seen.back(), 0.0f);
    // Sorted when read backwards means that the values never rise over time.
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
    EXPECT_EQ(completed, 1);
}

struct Disabling {
    const char* name;
    bool parentNotSelf;
};

// The parameter comes through WithParamInterface because TweensTest already derives from Test;
// TestWithParam would bring in a second Test base.
class TweenOfADisabledObject : public TweensTest,
                               public ::testing::WithParamInterface<Disabling> {};

TEST_P(TweenOfADisabledObject, IsStoppedWhereItWas) {
    GameObject& parent = world.createObject("Parent");
    box.transform().setParent(&parent.transform());
    TweenId id = tweens.moveLocal(box, {10, 0, 0}, 1.0f).onComplete([&] { ++completed; });
    frames(30);
    (GetParam().parentNotSelf ? parent : box).setActive(false);
    // The checks come after one frame with the object inactive, so the system has had an update in
    // which to drop the tween.
    frames(1);
    EXPECT_FALSE(tweens.isRunning(id));
    EXPECT_FALSE(tweens.isTweening(box));
    (GetParam().parentNotSelf ? parent : box).setActive(true);
    // Sixty frames are twice what the tween had left, so one that had merely paused would reach 10
    // and complete.
    frames(60);
    EXPECT_NEAR(x(), 5.0f, 1e-3f);
    EXPECT_EQ(completed, 0);
}

INSTANTIATE_TEST_SUITE_P(Both, TweenOfADisabledObject,
                         ::testing::Values(Disabling{"itself", false},
                                           Disabling{"its_parent", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TweensTest, ADestroyedObjectsTweensAreDropped) {
    GameObject& other = world.createObject("Other");
    tweens.moveLocal(box, {10, 0, 0}, 1.0f).onComplete([&] { ++completed; });
    tweens.scaleLocal(box, {2, 2, 2}, 1.0f);
    // Ends at frame 30, after the box is gone. Its callback goes on using its captures after
    // destroying the object, so the callable has to stay alive until it returns. The single
    // completion counted at the end is this one.
    tweens.moveLocal(other, {1, 0, 0}, 0.5f).onComplete([&] {
        world.destroyImmediate(other);  // its own object, from inside its callback
        ++completed;
    });
    frames(10);
    world.destroy(box);
    frames(60);
    EXPECT_EQ(tweens.count(), 0u);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, UnscaledTweensRunWhenTimeStandsStill) {
    GameObject& menu = world.createObject("Menu");
    TweenId ui = tweens.moveLocal(menu, {0, 1, 0}, 0.5f).ignoreTimeScale();
    TweenId game = tweens.moveLocal(box, {0, 1, 0}, 0.5f);
    world.setTimeScale(0.0f);
    frames(31);
    EXPECT_EQ(menu.transform().localPosition().y, 1.0f);
    EXPECT_FALSE(tweens.isRunning(ui));
    EXPECT_EQ(box.transform().localPosition().y, 0.0f);
    EXPECT_TRUE(tweens.isRunning(game));
    // At double speed 15 frames make up the full 0.5 s, so the tween must have kept its place and
    // gained nothing while time stood still.
    world.setTimeScale(2.0f);
    frames(15);
    EXPECT_EQ(box.transform().localPosition().y, 1.0f);
}

TEST_F(TweensTest, CancelByObjectLeavesOtherObjectsAlone) {
    GameObject& other = world.createObject("Other");
    tweens.moveLocal(box, {1, 0, 0}, 1.0f);
    tweens.rotateLocal(box, {0, 90, 0}, 1.0f);
    TweenId kept = tweens.moveLocal(other, {1, 0, 0}, 1.0f);
    // The result is the number of tweens cancelled, here the move and the turn. No frame has run
    // yet, so x is still 0 afterwards.
    EXPECT_EQ(tweens.cancelAll(box), 2u);
    EXPECT_FALSE(tweens.isTweening(box));
    EXPECT_TRUE(tweens.isRunning(kept));
    frames(5);
    EXPECT_EQ(x(), 0.0f);
    EXPECT_GT(other.transform().localPosition().x, 0.0f);
}

TEST_F(TweensTest, CallbacksMayChainAndCancelTweens) {
    // Declared before the tween because its callback writes the new id here, several frames later.
    TweenId second = 0;
    TweenId doomed = tweens.moveLocal(box, {0, 0, 5}, 10.0f);
    // The callback removes one tween and adds another while the system is in the middle of its
    // update, so the update must cope with its collection changing. The new tween must not move
    // the box in that same frame: x is exactly 1 after it.
    tweens.moveLocal(box, {1, 0, 0}, 0.1f).onComplete([&] {
        tweens.cancel(doomed);
        second = tweens.moveLocal(box, {2, 0, 0}, 0.1f).onComplete([&] { ++completed; });
    });
    frames(6);
    EXPECT_EQ(x(), 1.0f);
    EXPECT_TRUE(tweens.isRunning(second));
    EXPECT_FALSE(tweens.isRunning(doomed));
    frames(6);
    EXPECT_EQ(x(), 2.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, BadSettingsAreRefusedAndSaidSo) {
    // Each bad setting is refused by itself and the tween still runs: no duration, one leg, no
    // delay, so a single frame brings it to its target.
    TweenId id = tweens.moveLocal(box, {1, 0, 0}, -1.0f).loop(Loop::PingPong, 0).delay(-2.0f);
    EXPECT_TRUE(world.log().contains("Tween Box: duration -1 refused, it runs at once"));
    EXPECT_TRUE(world.log().contains("Tween " + std::to_string(id) +
                                     ": loop count 0 refused; use -1 or a count from 1"));
    EXPECT_TRUE(world.log().contains("Tween " + std::to_string(id) + ": delay -2 refused"));
    frames(1);
    EXPECT_EQ(x(), 1.0f);
    // No duration with an endless loop could never finish, so the loop is refused and the tween
    // ends after one frame. The message is looked up under id + 1, which relies on ids being
    // handed out in sequence.
    tweens.moveLocal(box, {2, 0, 0}, 0.0f).loop(Loop::Restart, -1);
    EXPECT_TRUE(world.log().contains("Tween " + std::to_string(id + 1) +
                                     ": a tween of no duration cannot loop for ever"));
    frames(1);
    EXPECT_EQ(x(), 2.0f);
    EXPECT_EQ(tweens.count(), 0u);
}

}  // namespace
