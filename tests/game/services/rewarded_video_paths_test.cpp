// The paths of a rewarded video a real network can take besides a full watch: closed early,
// and answers that arrive inside the call. None leaves the manager stuck.
#include <gtest/gtest.h>

#include "ads_test_scene.h"
#include "game/services/reward_type.h"

using namespace game::services;
using adstest::AdsWorld;

namespace {
class RewardedVideoPaths : public AdsWorld {};
}  // namespace

TEST_F(RewardedVideoPaths, ClosedBeforeItsEndPaysNothingAndAsksForANewOne) {
    TessaryAdsManager& m = start();
    run(kLatency + kDt);
    ASSERT_TRUE(m.IsPexoRewardedAdReady());
    m.ShowPexoRewarded(RewardType::STORE_COINS);
    world.setTimeScale(0);
    run(settings.simulation.rewardedSeconds / 2);
    kits::ads::AdPanel* panel = ads->network.showingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->close());
    run(settings.simulation.rewardedSeconds + kDt);
    EXPECT_EQ(coins(), 0);
    EXPECT_FALSE(world.log().contains("QV >> Pexo:rad:RewardGiven"));
    EXPECT_TRUE(world.log().contains("QV >> Pexo:rad:Closed"));
    EXPECT_EQ(ads->network.counters().rewardedLoads, 2);
    // The new one plays and pays in full.
    run(kLatency + kDt);
    ASSERT_TRUE(m.IsPexoRewardedAdReady());
    m.ShowPexoRewarded(RewardType::STORE_COINS);
    run(settings.simulation.rewardedSeconds + 2 * kDt);
    EXPECT_EQ(coins(), 500);
}

TEST_F(RewardedVideoPaths, AnswersInsideTheCallLeaveNoFlagStuck) {
    TessaryAdsManager& m = start();
    run(kLatency + kDt);
    ASSERT_TRUE(m.IsPexoRewardedAdReady());
    auto& sim = ads->network.simulation();
    sim.answerInsideCalls = true;
    sim.failToShow = true;
    m.ShowPexoRewarded(RewardType::STORE_COINS);
    EXPECT_TRUE(
        world.log().contains("QV >> Pexo:rad:ShowError: The ad failed to show (simulated)"));
    // Not left "showing": a new request goes out, and fails inside its call too.
    sim.failToLoad = true;
    m.LoadRewardedVideo();
    EXPECT_EQ(ads->network.counters().rewardedLoads, 2);
    EXPECT_FALSE(m.isRewardedLoading) << "the failed load answered inside the call";
    // Not left "loading" either: the next request goes out, loads at once and shows.
    sim.failToLoad = false;
    sim.failToShow = false;
    m.LoadRewardedVideo();
    EXPECT_EQ(ads->network.counters().rewardedLoads, 3);
    EXPECT_FALSE(m.isRewardedLoading);
    ASSERT_TRUE(m.IsPexoRewardedAdReady());
    m.ShowPexoRewarded(RewardType::STORE_COINS);
    EXPECT_NE(ads->network.showingPanel(), nullptr);
    world.setTimeScale(0);
    run(settings.simulation.rewardedSeconds + kDt);
    EXPECT_EQ(coins(), 500);
}
