// What a granted rewarded video pays, by the stored kind: coins with the award panels of the
// live screens, the three outfits with a scene reload, or nothing for the other two kinds.
#include <gtest/gtest.h>

#include <limits>

#include "ads_test_scene.h"
#include "game/flow/career_game_play_manager.h"
#include "game/services/preference_manager.h"
#include "game/state/prefs.h"

using namespace game;
using namespace game::services;
using adstest::AdsWorld;

namespace {
// Drives HandleRewardsGiven on a running ads manager and checks what reaches the preference store,
// the log, the award panels and the scene count. The manager tests call start() first and then set
// the stored kind and balances, because the reward follows what the store holds when the call is
// made. Panels are created hidden, so an active one afterwards comes from the reward. The manager
// finds the screens through their class-wide instance handles. A reload is finished by a later
// frame, so a test that expects one runs a frame before it looks at the result.
class RewardsTest : public AdsWorld {
  protected:
    // A hidden panel on an object of its own.
    engine::GameObject& panel(const char* name) {
        auto& p = world.createObject(name);
        p.setActive(false);
        return p;
    }
};
}  // namespace

// The kind is stored as its integer, so REVIVE shows up under the raw key as 3. A missing key
// reads the same as a stored 0, which is STORE_COINS.
TEST(PreferenceManager, StoresTheKindAndReadsCoinsWhenAbsent) {
    engine::MemoryPreferenceStore store;
    EXPECT_EQ(PreferenceManager::GetRewardStatus(store), RewardType::STORE_COINS);
    PreferenceManager::SetRewardStatus(store, RewardType::REVIVE);
    EXPECT_EQ(store.getInt("RewardType"), 3);
    EXPECT_EQ(PreferenceManager::GetRewardStatus(store), RewardType::REVIVE);
}

struct RewardCase {
    const char* name;
    int stored;  // -1: "RewardType" absent
    int coinsAdded;
    const char* line;
    bool outfitsUnlocked;
};

class RewardsByKind : public RewardsTest, public testing::WithParamInterface<RewardCase> {};

TEST_P(RewardsByKind, PayWhatTheKindSays) {
    const RewardCase& c = GetParam();
    TessaryAdsManager& m = start();
    // For -1 nothing is written, so that case reaches the manager with no key at all rather than
    // with a bad number.
    if (c.stored >= 0) world.prefs().setInt("RewardType", c.stored);
    world.prefs().setInt("Coins", 40);
    // 500 and 800 differ from the owned marks 1 and 2, so a kind that writes nothing can be told
    // from one that unlocks. Players0 stays absent because its owned mark is 0: reading it with
    // the default -1 tells a stored 0 from a missing key.
    world.prefs().setInt("Players1", 500);
    world.prefs().setInt("Players2", 800);
    // Taken after start(), so only loads caused by the reward are counted.
    const int loads = world.scenes().loadsCompleted();

    m.HandleRewardsGiven();
    world.frame(kDt);

    EXPECT_EQ(coins(), 40 + c.coinsAdded);
    EXPECT_TRUE(world.log().contains(c.line)) << c.line;
    EXPECT_EQ(world.prefs().getInt("Players0", -1), c.outfitsUnlocked ? 0 : -1);
    EXPECT_EQ(world.prefs().getInt("Players1"), c.outfitsUnlocked ? 1 : 500);
    EXPECT_EQ(world.prefs().getInt("Players2"), c.outfitsUnlocked ? 2 : 800);
    EXPECT_EQ(world.scenes().loadsCompleted(), loads + (c.outfitsUnlocked ? 1 : 0));
    // The manager outlives the reload.
    EXPECT_EQ(TessaryAdsManager::Instance.get(), &m);
}

// An absent kind and a stored 0 both give 40 + 500 = 540 coins and the same log line. Kind 9 lies
// outside the enum and must leave the 40 coins alone. The names become part of the test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RewardsByKind,
    testing::Values(RewardCase{"absent_counts_as_coins", -1, 500,
                               "QV >> STORE_COINS has been rewarded", false},
                    RewardCase{"store_coins", 0, 500, "QV >> STORE_COINS has been rewarded", false},
                    RewardCase{"unlock_skins", 1, 0, "QV >> UNLOCK_SKINS has been rewarded", true},
                    RewardCase{"unlock_mask", 2, 0, "QV >> UNLOCK_MASK has been rewarded", false},
                    RewardCase{"revive", 3, 0, "QV >> REVIVE has been rewarded", false},
                    RewardCase{"unknown_kind", 9, 0,
                               "QV >> RewardType 9 is not a reward; nothing given", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(RewardsTest, CoinsShowTheAwardPanelsOfLiveScreensOnly) {
    start();
    auto& menuPanel = panel("MenuAward");
    auto& levelsPanel = panel("LevelsAward");
    auto& freePanel = panel("FreeModeAward");
    auto& menu = world.createObject("Menu").addComponent<frontend::MainMenu_Script>();
    menu.dialogawardPanel = menuPanel;
    frontend::MainMenu_Script::instance = &menu;
    auto& free = world.createObject("Free").addComponent<adstest::LiveFreeMode>();
    free.dialogawardPanel = freePanel;
    flow::Game_Controller::instance = &free;
    // The level selection is not live: its panel stays hidden.
    auto& levelsObject = world.createObject("Levels");
    levelsObject.setActive(false);
    auto& levels = levelsObject.addComponent<frontend::LevelsManager>();
    levels.RewardSuccessPanel = levelsPanel;

    TessaryAdsManager::Instance->HandleRewardsGiven();
    EXPECT_TRUE(menuPanel.activeSelf());
    EXPECT_TRUE(freePanel.activeSelf());
    EXPECT_FALSE(levelsPanel.activeSelf());
    EXPECT_EQ(coins(), 500);

    // A screen whose panel has gone is skipped; the coins still come.
    frontend::LevelsManager::instance = &levels;
    // No frame runs before the next reward, so the panel has to be gone at once for the manager to
    // meet a dead handle on a live screen.
    world.destroyImmediate(levelsPanel);
    TessaryAdsManager::Instance->HandleRewardsGiven();
    EXPECT_EQ(coins(), 1000);
}

TEST_F(RewardsTest, TheCareerAwardPanelShowsDuringACareerLevel) {
    start();
    auto& award = panel("CareerAward");
    auto& career = world.createObject("Career").addComponent<flow::CareerGamePlayManager>();
    career.dialogaward = award;
    // The component registers itself when it is added. Without that the panel check below would
    // prove nothing, so the test stops here.
    ASSERT_EQ(flow::CareerGamePlayManager::instance.get(), &career);
    TessaryAdsManager::Instance->HandleRewardsGiven();
    EXPECT_TRUE(award.activeSelf());
    EXPECT_EQ(coins(), 500);
}

TEST_F(RewardsTest, CoinsFromAScreenWithNoAwardPanelStillCount) {
    start();
    TessaryAdsManager::Instance->HandleRewardsGiven();
    EXPECT_EQ(coins(), 500);
}

TEST_F(RewardsTest, CoinsAtTheTopOfTheRangeAreHeld) {
    start();
    // The start is 2147483547, and 500 more would pass the 32-bit limit by 400.
    world.prefs().setInt("Coins", std::numeric_limits<std::int32_t>::max() - 100);
    TessaryAdsManager::Instance->HandleRewardsGiven();
    EXPECT_EQ(coins(), std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(
        world.log().contains("Balance Coins held at 2147483647: 2147483547 + 500 is out of range"));
}

TEST_F(RewardsTest, UnlockingOutfitsShowsTheSelectionPanelAndReloads) {
    // The builder runs at each load of the scene, so a reload makes a new hidden panel and points
    // the instance at the new controller.
    world.scenes().addScene("Selection", [](engine::World& w) {
        auto& p = w.createObject("OutfitAward");
        p.setActive(false);
        auto& s = w.createObject("Selection").addComponent<frontend::SelectionController>();
        s.dialogawardPanel = p;
        frontend::SelectionController::instance = &s;
    });
    start();
    world.scenes().loadScene("Selection");
    world.frame(kDt);
    engine::GameObject* award = world.findIncludingInactive("OutfitAward");
    ASSERT_NE(award, nullptr);
    PreferenceManager::SetRewardStatus(world.prefs(), RewardType::UNLOCK_SKINS);
    TessaryAdsManager::Instance->HandleRewardsGiven();
    // Checked before the next frame, because that frame finishes the reload and destroys the
    // object behind this pointer.
    EXPECT_TRUE(award->activeSelf());
    world.frame(kDt);
    EXPECT_EQ(world.scenes().currentName(), "Selection");
    // Ownership lives in the preference store, so it outlasts the reload that rebuilt the screen.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(state::prefs::isOwned(world.prefs(), state::prefs::kPlayersPrefix, k)) << k;
    // The reloaded selection is a fresh one.
    engine::GameObject* fresh = world.findIncludingInactive("OutfitAward");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->activeSelf());
}
