// The level selection: every level up to "UnlockLevel" plays and the others keep their lock
// badge and only click; bad stored levels are put right; the chosen mode pulses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frontend/levels_manager.h"
#include "game/frontend/levels_selection.h"
#include "game/frontend/mode_pulse.h"

namespace game::frontend {
namespace {

using namespace engine;

// Builds small selection scenes in code and checks how LevelsManager and Levels_Selection treat
// the stored unlock, career level, mode and balances. LevelSelection writes the prefs, then builds
// a registered scene whose manager corrects and reads them as it starts; ReducedSelection places
// its objects straight in the world, with no scene registered. Both run one frame before a test
// presses anything through calls such as LevelLoad, and both keep raw pointers to the objects they
// made, for use while those objects exist.
constexpr double kLevelsFrame = 1.0 / 60.0;

// The selection scene with its eight level buttons (child 0 the number, child 1 the badge),
// the highlights, the two modes and a loading panel; the gameplay scenes are empty.
class LevelSelection {
  public:
    // An empty optional leaves its key unwritten, as on a first run, which is not the same as
    // storing 0.
    explicit LevelSelection(std::optional<int> unlock, std::optional<int> career = {},
                            std::optional<int> mode = {}) {
        if (unlock) world.prefs().setInt("UnlockLevel", *unlock);
        if (career) world.prefs().setInt("CareerLevel", *career);
        if (mode) world.prefs().setInt("CareerMode", *mode);
        world.scenes().addScene("LevelSelection", [this](World& w) { build(w); });
        world.scenes().addScene("CareerMode", [](World& w) { w.createObject("career"); });
        world.scenes().addScene("FreeMode", [](World& w) { w.createObject("free"); });
        world.scenes().addScene("MainMenu", [](World& w) { w.createObject("menu"); });
        world.scenes().buildNow(0);
        world.frame(kLevelsFrame);
    }

    // Reads a static instance, so keep only one LevelSelection alive at a time.
    LevelsManager& manager() { return *LevelsManager::instance; }
    // The level counts from 0 and must be below kLevels; an active badge means locked.
    bool locked(int level) { return badges[static_cast<std::size_t>(level)]->activeSelf(); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            world.frame(kLevelsFrame);
    }

    World world;
    std::vector<GameObject*> badges;
    std::vector<GameObject*> highlights;
    GameObject* loading = nullptr;

  private:
    void build(World& w) {
        GameObject& o = w.createObject("levels");
        o.setActive(false);
        auto& m = o.addComponent<LevelsManager>();
        GameObject& strip = w.createObject("strip");
        m.LevelsRect = strip.addComponent<ui::RectTransform>();
        for (int i = 0; i < LevelsManager::kLevels; ++i) {
            GameObject& b = w.createObject("level" + std::to_string(i), &strip.transform());
            // Created before the lock to keep the badge at child 1: the manager is handed only the
            // button and finds the badge beneath it.
            w.createObject("number", &b.transform());
            badges.push_back(&w.createObject("lock", &b.transform()));
            m.TotalLevels.emplace_back(b);
            GameObject& h = w.createObject("highlight" + std::to_string(i));
            // Starts off, so a highlight seen on later was turned on by the manager.
            h.setActive(false);
            highlights.push_back(&h);
            m.TotalAnimations.emplace_back(h);
            // A different position for each level, so the strip's offset tells which one was
            // scrolled to: 700 for level 7.
            m.X_Axis.push_back(100.0f * static_cast<float>(i));
        }
        for (std::size_t i = 0; i < 2; ++i) {
            m.ModesAnimations[i] = w.createObject("modeHighlight" + std::to_string(i));
            GameObject& image = w.createObject("modeImage" + std::to_string(i));
            // Starts away from 1, so the tests can see the scale of the mode not chosen being put
            // back.
            image.transform().setLocalScale({1.2f, 1.2f, 1});
            m.ModesImage[i] = image;
            auto& pulse = image.addComponent<ModePulse>();
            m.ModesAnimators[i] = Ref<Component>(pulse);
        }
        loading = &w.createObject("loading");
        loading->setActive(false);
        m.LoadingPanel = *loading;
        GameObject& bar = w.createObject("bar", &loading->transform());
        auto& image = bar.addComponent<ui::Image>();
        image.setFillAmount(0);
        m.LoadingBar = image;
        m.LoadingText = w.createObject("text", &loading->transform()).addComponent<ui::Text>();
        o.setActive(true);
    }
};

struct LockCase {
    std::optional<int> stored;
    int unlocked;  // highest playable level
};

class LevelLocks : public ::testing::TestWithParam<LockCase> {};

TEST_P(LevelLocks, LevelsUpToTheUnlockedOneLoseTheirBadges) {
    const LockCase c = GetParam();
    LevelSelection s(c.stored);
    EXPECT_EQ(s.world.prefs().getInt("UnlockLevel"), c.unlocked);
    EXPECT_EQ(s.manager().LevelIndex, c.unlocked);
    for (int i = 0; i < LevelsManager::kLevels; ++i) {
        // With level 2 unlocked, levels 0 to 2 lose their badges, 3 to 7 keep them, and only
        // highlight 2 is on.
        EXPECT_EQ(s.locked(i), i > c.unlocked) << "level " << i;
        EXPECT_EQ(s.highlights[static_cast<std::size_t>(i)]->activeSelf(), i == c.unlocked);
    }
    EXPECT_FLOAT_EQ(s.manager().LevelsRect->anchoredPosition().x, 100.0f * c.unlocked);
}

// A missing key, both ends, a middle value and one past each end: 9 comes down to 7, the last
// index, and -3 goes up to 0.
INSTANTIATE_TEST_SUITE_P(Unlock, LevelLocks,
                         ::testing::Values(LockCase{{}, 0}, LockCase{0, 0}, LockCase{2, 2},
                                           LockCase{7, 7}, LockCase{9, 7}, LockCase{-3, 0}));

TEST(LevelsManagerTest, ALockedLevelOnlyClicksAndAPlayableOneLoadsAfterTheFullBar) {
    LevelSelection s(2, 1);
    s.manager().LevelLoad(3);
    s.run(3);
    EXPECT_EQ(s.world.prefs().getInt("CareerLevel"), 1);
    EXPECT_FALSE(s.loading->activeSelf());

    s.manager().LevelLoad(2);
    EXPECT_EQ(s.world.prefs().getInt("CareerLevel"), 2);
    EXPECT_TRUE(s.loading->activeSelf());
    // The selection survives 101 frames after the press and gives way on the 102nd, so a change to
    // the bar's pace or to the load shows here.
    s.run(101);
    EXPECT_EQ(s.world.scenes().currentName(), "LevelSelection");
    s.run(1);
    EXPECT_EQ(s.world.scenes().currentName(), "CareerMode");
}

TEST(LevelsManagerTest, AStoredCareerLevelOutOfReachBecomesTheNearestPlayableOne) {
    // Unlock, stored level, expected level: 5 is capped at the unlocked 2, 12 at 7, -1 rises to 0,
    // and 3 under an unlock of 4 stays.
    for (const auto& [unlock, career, chosen] :
         {std::tuple{2, 5, 2}, std::tuple{7, 12, 7}, std::tuple{3, -1, 0}, std::tuple{4, 3, 3}}) {
        LevelSelection s(unlock, career);
        EXPECT_EQ(s.world.prefs().getInt("CareerLevel"), chosen) << unlock << " " << career;
    }
}

TEST(LevelsManagerTest, ModesWriteTheChoiceAndTheLastChosenModePulses) {
    {
        // No mode is stored here, and index 0 is the chosen one; the stored 1 in the second block
        // picks index 1. CareerBtn writes 1 and FreeModeBtn writes 0.
        LevelSelection s(0);
        auto& m = s.manager();
        EXPECT_TRUE(m.ModesAnimations[0]->activeSelf());
        EXPECT_FALSE(m.ModesAnimations[1]->activeSelf());
        EXPECT_TRUE(m.ModesAnimators[0]->enabled());
        EXPECT_FALSE(m.ModesAnimators[1]->enabled());
        EXPECT_FLOAT_EQ(m.ModesImage[1]->transform().localScale().x, 1);
        m.CareerBtn();
        EXPECT_EQ(s.world.prefs().getInt("CareerMode"), 1);
    }
    {
        LevelSelection s(0, 0, 1);
        auto& m = s.manager();
        EXPECT_FALSE(m.ModesAnimations[0]->activeSelf());
        EXPECT_TRUE(m.ModesAnimations[1]->activeSelf());
        EXPECT_FLOAT_EQ(m.ModesImage[0]->transform().localScale().x, 1);
        m.FreeModeBtn();
        EXPECT_EQ(s.world.prefs().getInt("CareerMode"), 0);
        // One frame more than the 102 the career load takes above.
        s.run(103);
        EXPECT_EQ(s.world.scenes().currentName(), "FreeMode");
    }
}

TEST(LevelsManagerTest, CoinCounterFollowsTheStoreEveryFrame) {
    LevelSelection s(0);
    auto& text = s.world.createObject("coins").addComponent<ui::Text>();
    // Assigned after the manager has started, which works because the counter is written in each
    // frame.
    s.manager().CoinText = text;
    s.world.prefs().setInt("Coins", 1700);
    s.run(1);
    EXPECT_EQ(text.text(), "1700");
    EXPECT_EQ(s.manager().coinsAmount, 1700);
}

}  // namespace
}  // namespace game::frontend

namespace game::frontend {
namespace {

// The reduced selection: six buttons (child 0 the badge), coins and gems, no loading of
// its own.
class ReducedSelection {
  public:
    explicit ReducedSelection(int unlock) {
        world.prefs().setInt("UnlockLevel", unlock);
        GameObject& o = world.createObject("levels");
        o.setActive(false);
        auto& s = o.addComponent<Levels_Selection>();
        for (int i = 0; i < Levels_Selection::kLevels; ++i) {
            GameObject& b = world.createObject("level" + std::to_string(i));
            // The badge is child 0 here, as the button has no number child.
            badges.push_back(&world.createObject("lock", &b.transform()));
            s.TotalLevels.emplace_back(b);
            auto& pulse = world.createObject("pulse" + std::to_string(i)).addComponent<ModePulse>();
            // Here the highlight is the component's enabled flag, not an object's active flag, so
            // it starts off.
            pulse.setEnabled(false);
            animations.push_back(&pulse);
            s.TotalAnimations.emplace_back(pulse);
        }
        loading = &world.createObject("loading");
        loading->setActive(false);
        s.LoadingPanel = *loading;
        s.GemsText = world.createObject("gems").addComponent<ui::Text>();
        o.setActive(true);
        world.frame(kLevelsFrame);
        selection = &s;
    }

    World world;
    Levels_Selection* selection = nullptr;
    std::vector<GameObject*> badges;
    std::vector<ModePulse*> animations;
    GameObject* loading = nullptr;
};

TEST(LevelsSelectionTest, AnUnlockPastTheSixButtonsOpensThemAllAndHighlightsTheLast) {
    // 7 is the last of eight levels but past the six here, so the highlight is held at index 5.
    ReducedSelection s(7);
    for (int i = 0; i < Levels_Selection::kLevels; ++i) {
        EXPECT_FALSE(s.badges[static_cast<std::size_t>(i)]->activeSelf()) << i;
        EXPECT_EQ(s.animations[static_cast<std::size_t>(i)]->enabled(), i == 5) << i;
    }
}

TEST(LevelsSelectionTest, LockedLevelsOnlyClickAndPlayableOnesShowTheLoadingPanel) {
    ReducedSelection s(2);
    EXPECT_TRUE(s.badges[3]->activeSelf());
    s.selection->LevelLoad(3);
    // The key was never written in this test, so its absence shows that the locked press stored
    // nothing.
    EXPECT_FALSE(s.world.prefs().hasKey("CareerLevel"));
    EXPECT_FALSE(s.loading->activeSelf());
    s.selection->LevelLoad(2);
    EXPECT_EQ(s.world.prefs().getInt("CareerLevel"), 2);
    // Shown by the press itself, before any frame runs.
    EXPECT_TRUE(s.loading->activeSelf());

    s.world.prefs().setInt("Gems", 12);
    s.world.frame(kLevelsFrame);
    EXPECT_EQ(s.selection->GemsText->text(), "12");
}

}  // namespace
}  // namespace game::frontend
