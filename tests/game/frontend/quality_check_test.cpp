// The quality check against frame-rate traces: on a 1080 x 2340 phone, slow play steps the
// scene's resolution down to 90, 80, 70 and 60 % of native, keeps each step in the store for
// later gameplay, and only slow time (below 20 frames a second, paused time never) counts.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/frontend/quality_check.h"
#include "game/state/prefs.h"

namespace game::frontend {
namespace {

using namespace engine;
namespace prefs = game::state::prefs;

struct Spell {
    double seconds;
    double fps;  // 0: paused (no frame time at time scale 0), counted at 60 frames a second
};

class QualityCheckTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    // A fresh phone with an empty store.
    void reset() {
        w = std::make_unique<World>();
        w->device().setResolution(1080, 2340, false);
    }
    World& world() const { return *w; }
    void TearDown() override { QualityCheck::reportedFrameTime = 0; }

    QualityCheck& make(SceneType type) {
        GameObject& o = world().createObject("QualityCheck");
        o.setActive(false);
        auto& q = o.addComponent<QualityCheck>();
        q.thisSceneType = type;
        q.timerForFPS_Low = 5;
        o.setActive(true);
        return q;
    }
    // Feeds the trace and returns the render sizes each step set, in order.
    std::vector<Resolution> play(QualityCheck& q, const std::vector<Spell>& trace) {
        std::vector<Resolution> steps;
        Resolution last = world().device().renderResolution();
        for (const Spell& s : trace) {
            const double fps = s.fps > 0 ? s.fps : 60;
            const auto n = static_cast<int>(std::lround(s.seconds * fps));
            for (int i = 0; i < n; ++i) {
                q.measureFrame(s.fps > 0 ? static_cast<float>(1 / s.fps) : 0.0f,
                               s.fps > 0 ? 1.0f : 0.0f);
                const Resolution now = world().device().renderResolution();
                if (now != last) steps.push_back(now);
                last = now;
            }
        }
        return steps;
    }
    int stored(std::string_view key) const { return world().prefs().getInt(key); }

    std::unique_ptr<World> w;
};

TEST_F(QualityCheckTest, StepsAgainstFrameRateTraces) {
    const Resolution s90{972, 2106}, s80{864, 1872}, s70{756, 1638}, s60{648, 1404};
    struct Case {
        const char* what;
        std::vector<Spell> trace;
        std::vector<Resolution> steps;
        int storedCounter;  // -1: never written
    };
    const Case cases[] = {
        {"one slow spell of the limit", {{5.5, 10}}, {s90}, 1},
        {"two", {{10.5, 10}}, {s90, s80}, 1},
        {"three", {{15.5, 10}}, {s90, s80, s70}, 2},
        {"four", {{20.5, 10}}, {s90, s80, s70, s60}, 3},
        {"60 % is the last step", {{120, 10}}, {s90, s80, s70, s60}, 3},
        {"smooth play", {{60, 60}}, {}, -1},
        {"20 frames a second is not slow", {{60, 20}}, {}, -1},
        {"a short slow spell", {{3, 10}, {30, 60}}, {}, -1},
        {"slow spells apart add up", {{3, 10}, {30, 60}, {4, 10}}, {s90}, 1},
        {"a pause is never slow", {{0.2, 10}, {60, 0}}, {}, -1},
    };
    for (const Case& c : cases) {
        reset();
        QualityCheck& q = make(SceneType::Gameplay);
        EXPECT_EQ(play(q, c.trace), c.steps) << c.what;
        if (c.storedCounter < 0) {
            EXPECT_FALSE(world().prefs().hasKey(prefs::kScreenResolutionCounter)) << c.what;
        } else {
            EXPECT_EQ(stored(prefs::kScreenResolutionCounter), c.storedCounter) << c.what;
            EXPECT_EQ(stored(prefs::kScreenResolutionWidth), c.steps.back().width) << c.what;
            EXPECT_EQ(stored(prefs::kScreenResolutionHeight), c.steps.back().height) << c.what;
        }
    }
}

TEST_F(QualityCheckTest, TheFirstRunStoresTheNativeSizeAndTheFirstFrameIsMeasured) {
    QualityCheck& q = make(SceneType::Gameplay);
    EXPECT_EQ(stored(prefs::kGotOriginals), 1);
    EXPECT_EQ(stored(prefs::kOriginalResolutionWidth), 1080);
    EXPECT_EQ(stored(prefs::kOriginalResolutionHeight), 2340);
    q.measureFrame(0.1f, 1);
    EXPECT_FLOAT_EQ(q.currentFrameRate, 10);
    // The native size stays what the first run saw, whatever the screen does later.
    world().device().setResolution(720, 1560, false);
    QualityCheck& later = make(SceneType::Gameplay);
    EXPECT_EQ(later.screenWidth, 1080);
    EXPECT_EQ(later.screenHeight, 2340);
}

TEST_F(QualityCheckTest, LaterGameplayResumesTheStepAndMenusDrawAtNative) {
    QualityCheck& first = make(SceneType::Gameplay);
    play(first, {{10.5, 10}});
    ASSERT_EQ(world().device().renderResolution(), (Resolution{864, 1872}));
    world().destroy(first.gameObject());

    // A menu draws at the native size and leaves the stored step alone.
    make(SceneType::Mainmenu);
    EXPECT_EQ(world().device().renderResolution(), (Resolution{1080, 2340}));
    EXPECT_EQ(stored(prefs::kScreenResolutionCounter), 1);

    // The next mission starts lowered and, resuming from the stored 1, repeats 80 % first.
    QualityCheck& next = make(SceneType::Gameplay);
    EXPECT_EQ(world().device().renderResolution(), (Resolution{864, 1872}));
    EXPECT_EQ(next.counter, 1);
    EXPECT_EQ(play(next, {{10.5, 10}}), (std::vector<Resolution>{{756, 1638}}));
}

TEST_F(QualityCheckTest, AResizedScreenKeepsTheStepsShare) {
    QualityCheck& q = make(SceneType::Gameplay);
    play(q, {{5.5, 10}});
    ASSERT_EQ(world().device().renderResolution(), (Resolution{972, 2106}));
    // The window doubled, or a later run on a larger window: still 90 % of what is there.
    world().device().setResolution(2160, 4680, false);
    EXPECT_EQ(world().device().renderResolution(), (Resolution{1944, 4212}));
    world().device().setResolution(540, 1170, false);
    EXPECT_EQ(world().device().renderResolution(), (Resolution{486, 1053}));
}

TEST_F(QualityCheckTest, QualityChangeStartsTheDescentOver) {
    QualityCheck& q = make(SceneType::Gameplay);
    play(q, {{10.5, 10}});
    q.QualityChange();
    EXPECT_EQ(world().device().renderResolution(), (Resolution{1080, 2340}));
    EXPECT_FALSE(world().prefs().hasKey(prefs::kScreenResolutionWidth));
    EXPECT_FALSE(world().prefs().hasKey(prefs::kScreenResolutionCounter));
    EXPECT_TRUE(world().prefs().hasKey(prefs::kScreenResolutionHeight));
    EXPECT_EQ(q.counter, 0);
    EXPECT_EQ(q.timer, 0);
    q.UseOptimalResolution();  // nothing stored to use
    EXPECT_EQ(world().device().renderResolution(), (Resolution{1080, 2340}));
}

TEST_F(QualityCheckTest, DamagedStoredValuesAreReportedAndReplaced) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string_view, int>> store;
        Resolution drawn;
        int counter;
        const char* line;
    };
    const Case cases[] = {
        {"a step beyond the last",
         {{prefs::kGotOriginals, 1},
          {prefs::kOriginalResolutionWidth, 1080},
          {prefs::kOriginalResolutionHeight, 2340},
          {prefs::kScreenResolutionCounter, 99}},
         {1080, 2340},
         4,
         "Stored resolution step 99 is not a step (0 to 4); using 4"},
        {"a negative step",
         {{prefs::kScreenResolutionCounter, -3}},
         {1080, 2340},
         0,
         "Stored resolution step -3 is not a step (0 to 4); using 0"},
        {"a native size no screen has",
         {{prefs::kGotOriginals, 1},
          {prefs::kOriginalResolutionWidth, -5},
          {prefs::kOriginalResolutionHeight, 2340}},
         {1080, 2340},
         0,
         "Stored native resolution -5x2340 is not a screen; storing 1080x2340"},
        {"a lowered size no screen has",
         {{prefs::kScreenResolutionWidth, 2147483647}, {prefs::kScreenResolutionHeight, 0}},
         {1080, 2340},
         0,
         "Resolution 2147483647x0 is not a screen; drawing at the native size"},
    };
    for (const Case& c : cases) {
        reset();
        for (const auto& [key, value] : c.store)
            world().prefs().setInt(key, value);
        QualityCheck& q = make(SceneType::Gameplay);
        EXPECT_EQ(world().device().renderResolution(), c.drawn) << c.what;
        EXPECT_EQ(q.counter, c.counter) << c.what;
        EXPECT_TRUE(world().log().contains(c.line)) << c.what;
        EXPECT_EQ(q.screenWidth, 1080) << c.what;
        // Whatever it read, slow play still steps safely, or not at all past the last step.
        play(q, {{30, 10}});
        const Resolution r = world().device().renderResolution();
        EXPECT_GE(r.width, 648) << c.what;
        EXPECT_LE(r.width, 1080) << c.what;
    }
}

TEST_F(QualityCheckTest, AReportedFrameTimeIsMeasuredInsteadOfTheRealOne) {
    QualityCheck& q = make(SceneType::Gameplay);
    QualityCheck::reportedFrameTime = 0.1f;
    // Each frame counts a tenth of a second of slow play: five seconds in 50 frames.
    for (int i = 0; i < 55; ++i)
        world().frame(1.0 / 60);
    EXPECT_FLOAT_EQ(q.currentFrameRate, 10);
    EXPECT_EQ(stored(prefs::kScreenResolutionCounter), 1);
}

}  // namespace
}  // namespace game::frontend
