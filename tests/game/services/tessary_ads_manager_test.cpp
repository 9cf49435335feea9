// The ads manager: one persistent instance, banners that appear only when asked for, the
// rewarded video and its rewards, VexaPexo, no network, and SDK failures that never escape.
#include <gtest/gtest.h>

#include "ads_test_scene.h"
#include "game/services/ads_script.h"
#include "game/services/preference_manager.h"

using namespace game::services;
using adstest::AdsWorld;
using kits::ads::AdPosition;

namespace {
// Runs the ads manager against simulated ad and video networks and checks request counts, banner
// visibility, log lines and coins. When the device is online and the SDKs work, start() leaves the
// manager initialised with its ads requested. The answers arrive only after the simulated latency,
// hence the run(kLatency + kDt) wherever loaded ads are needed. Settings are changed before
// start(), and a simulation switch before the step it is meant to affect. The callback given to
// VexaPexo is expected to run whether or not an ad could be shown.
class TessaryAdsManagerTest : public AdsWorld {};
}  // namespace

TEST_F(TessaryAdsManagerTest, OneInstanceLivesAcrossScenesAndACopyRemovesItself) {
    TessaryAdsManager& m = start();
    EXPECT_TRUE(m.gameObject().persistent());
    world.scenes().addScene("Second", [](engine::World& w) {
        w.createObject("AnotherManager").addComponent<TessaryAdsManager>();
    });
    world.scenes().loadScene("Second");
    // This frame carries out the load and lets the copy remove itself. The earlier manager keeps
    // its place and the newcomer yields, so references to the first stay good.
    world.frame(kDt);
    EXPECT_EQ(TessaryAdsManager::Instance.get(), &m);
    EXPECT_EQ(world.findComponents<TessaryAdsManager>(true).size(), 1u);
    EXPECT_EQ(world.find("AnotherManager"), nullptr);
}

TEST_F(TessaryAdsManagerTest, StartInitialisesBothSdksAndRequestsEveryAd) {
    TessaryAdsManager& m = start();
    EXPECT_TRUE(m.isInternetAvailable);
    EXPECT_TRUE(m.isAdsInitialized);
    EXPECT_EQ(ads->network.applicationId(), settings.applicationId);
    EXPECT_EQ(ads->video.gameId(), settings.videoGameId);
    // One request for each banner position: top, bottom and bottom left.
    EXPECT_EQ(ads->network.counters().bannerLoads, 3);
    EXPECT_EQ(ads->network.counters().interstitialLoads, 1);
    EXPECT_EQ(ads->network.counters().rewardedLoads, 1);
    EXPECT_TRUE(m.isRewardedLoading);
    // The first ask finds nothing in flight, so it logs False and goes on to send the request.
    // From then on the flag stays true until the load answers.
    EXPECT_TRUE(world.log().contains("QV >> Pexo:rad:isLoading:False"));
    EXPECT_TRUE(world.log().contains("QV >> Pexo:rad:Request"));
    run(kLatency + kDt);
    EXPECT_FALSE(m.isRewardedLoading);
    EXPECT_TRUE(world.log().contains("QV >> Pexo:rad:Loaded"));
    EXPECT_TRUE(m.IsPexoRewardedAdReady());
}

TEST_F(TessaryAdsManagerTest, TestAdsUseTheNetworksTestIds) {
    // Set before start(), because the ids are already chosen by the time it returns.
    settings.useTestAds = true;
    TessaryAdsManager& m = start();
    EXPECT_EQ(m.pexo_BannerID, settings.testIds.banner);
    EXPECT_EQ(m.pexo_InterID, settings.testIds.interstitial);
    EXPECT_EQ(m.RewardedAdKey, settings.testIds.rewarded);
    EXPECT_TRUE(ads->video.testMode());
}

TEST_F(TessaryAdsManagerTest, BannersAppearOnlyWhenAskedAfterTheirFirstLoad) {
    TessaryAdsManager& m = start();
    // Before the first load a show does nothing, then or later.
    m.ShowSmallPexoBanner();
    m.ShowBSmallPexoBanner();
    m.ShowLargePexoBanner();
    // bannerOnce turns true when the first banner load completes, not when it is requested.
    EXPECT_FALSE(m.bannerOnce);
    run(kLatency + kDt);
    EXPECT_TRUE(m.bannerOnce);
    EXPECT_TRUE(m.bannerOnce2);
    for (AdPosition p : {AdPosition::Top, AdPosition::Bottom, AdPosition::BottomLeft}) {
        ASSERT_NE(banner(p), nullptr);
        EXPECT_FALSE(bannerVisible(p)) << kits::ads::nameOf(p);
    }

    m.ShowSmallPexoBanner();
    EXPECT_TRUE(bannerVisible(AdPosition::Top));
    EXPECT_FALSE(bannerVisible(AdPosition::Bottom));
    m.ShowBSmallPexoBanner();
    EXPECT_TRUE(bannerVisible(AdPosition::Bottom));
    m.ShowLargePexoBanner();
    EXPECT_TRUE(bannerVisible(AdPosition::BottomLeft));
    EXPECT_EQ(
        banner(AdPosition::BottomLeft)->getComponent<kits::ads::AdPlaceholder>()->dimensions(),
        (kits::ads::AdDimensions{300, 250}));
    // One hide takes down both small banners, although each has its own show. The large banner has
    // its own hide and is left alone here.
    m.HideSmallPexoBanner();
    EXPECT_FALSE(bannerVisible(AdPosition::Top));
    EXPECT_FALSE(bannerVisible(AdPosition::Bottom));
    EXPECT_TRUE(bannerVisible(AdPosition::BottomLeft));
    m.HideLargePexoBanner();
    EXPECT_FALSE(bannerVisible(AdPosition::BottomLeft));

    // Banners stay on screen across scene changes, as the SDK's views do.
    m.ShowSmallPexoBanner();
    world.scenes().loadScene("MainMenu");
    run(kDt);
    EXPECT_TRUE(bannerVisible(AdPosition::Top));
}

TEST_F(TessaryAdsManagerTest, RequestingBannersAgainBeforeTheyLoadReplacesThem) {
    TessaryAdsManager& m = start();
    m.RequestingBanner();
    m.RequestingMediumBanner();
    // The second round brings the requests to 3 + 3 = 6, yet only three placeholders may remain:
    // the banners still loading are replaced, not kept beside the new ones.
    world.frame(kDt);
    EXPECT_EQ(ads->network.counters().bannerLoads, 6);
    EXPECT_EQ(world.findComponents<kits::ads::AdPlaceholder>(true).size(), 3u);
    run(kLatency + kDt);
    // Once loaded, asking again changes nothing.
    m.RequestingBanner();
    m.RequestingMediumBanner();
    EXPECT_EQ(ads->network.counters().bannerLoads, 6);
}

TEST_F(TessaryAdsManagerTest, TwoAsksForTheRewardedVideoWhileItLoadsSendOneRequest) {
    TessaryAdsManager& m = start();
    m.ShowPexoRewarded(RewardType::STORE_COINS);
    m.ShowPexoRewarded(RewardType::UNLOCK_SKINS);
    m.LoadRewardedVideo();
    EXPECT_EQ(ads->network.counters().rewardedLoads, 1);
    // Both shows find no video and log NotLoaded. They and the direct load then each reach the
    // loading check, which logs True and stops, giving three such lines. The single request is the
    // one sent by start().
    EXPECT_EQ(world.log().count("QV >> Pexo:rAd:NotLoaded:CheckVexaRad"), 2u);
    EXPECT_EQ(world.log().count("QV >> Pexo:rad:isLoading:True"), 3u);
    EXPECT_EQ(world.log().count("QV >> Pexo:rad:Request"), 1u);
    // Nothing was shown and nothing stored as a reward to come.
    EXPECT_EQ(ads->network.showingPanel(), nullptr);
    EXPECT_FALSE(world.prefs().hasKey("RewardType"));
}

TEST_F(TessaryAdsManagerTest, AWatchedRewardedVideoPaysThenLoadsTheNext) {
    TessaryAdsManager& m = start();
    run(kLatency + kDt);
    ASSERT_TRUE(m.IsPexoRewardedAdReady());
    m.ShowPexoRewarded(RewardType::STORE_COINS);
    // The kind is stored when the video is shown, because the reward is later chosen by reading it
    // back from the store.
    EXPECT_EQ(world.prefs().getInt("RewardType", -1), 0);
    run(kDt);
    EXPECT_TRUE(world.log().contains("QV >> Pexo:rad:Displaying"));
    EXPECT_EQ(coins(), 0);
    // Asking again while it plays neither replaces it nor sends a request.
    m.ShowPexoRewarded(RewardType::UNLOCK_MASK);
    EXPECT_EQ(ads->network.counters().rewardedLoads, 1);
    // Had the second ask stored UNLOCK_MASK, the video now playing would pay the wrong reward.
    EXPECT_EQ(world.prefs().getInt("RewardType", -1), 0);
    // The game is paused behind the video; the video counts real time.
    world.setTimeScale(0);
    run(settings.simulation.rewardedSeconds + kDt);
    // The coins come when the video's time is up, while its panel is still open. Closing the panel
    // is what sends the next request, 1 + 1 = 2.
    EXPECT_EQ(coins(), 500);
    EXPECT_TRUE(world.log().contains("QV >> STORE_COINS has been rewarded"));
    EXPECT_TRUE(world.log().contains("QV >> Pexo:rad:RewardGiven"));
    kits::ads::AdPanel* panel = ads->network.showingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->close());
    run(kDt);
    EXPECT_TRUE(world.log().contains("QV >> Pexo:rad:Closed"));
    EXPECT_EQ(ads->network.counters().rewardedLoads, 2);
    EXPECT_TRUE(m.isRewardedLoading);
}

TEST_F(TessaryAdsManagerTest, AVideoThatFailsToShowIsReportedAndPaysNothing) {
    TessaryAdsManager& m = start();
    run(kLatency + kDt);
    // Switched on only after the load has succeeded, so it is the show that fails and not the
    // request.
    ads->network.simulation().failToShow = true;
    m.ShowPexoRewarded(RewardType::STORE_COINS);
    // Waits the full length of a video, so a reward paid by mistake at its end would be noticed.
    run(settings.simulation.rewardedSeconds + kDt);
    EXPECT_TRUE(
        world.log().contains("QV >> Pexo:rad:ShowError: The ad failed to show (simulated)"));
    EXPECT_EQ(coins(), 0);
    EXPECT_FALSE(m.isRewardedLoading);
}

TEST_F(TessaryAdsManagerTest, AFailedRewardedLoadClearsTheInFlightFlag) {
    // With a fill rate of 0 no request is filled, so each load ends in a failure after the
    // latency.
    ads->network.simulation().fillRate = 0;
    TessaryAdsManager& m = start();
    run(kLatency + kDt);
    EXPECT_FALSE(m.isRewardedLoading);
    // The first line comes from the ask in start(), the second from the failure clearing the flag.
    // The failure sends no request by itself, so the load below is only the second.
    EXPECT_EQ(world.log().count("QV >> Pexo:rad:isLoading:False"), 2u);
    m.LoadRewardedVideo();
    EXPECT_EQ(ads->network.counters().rewardedLoads, 2);
}

TEST_F(TessaryAdsManagerTest, VexaPexoWithNothingToShowStillRunsTheCallback) {
    TessaryAdsManager& m = start();
    run(kLatency + kDt);
    int calls = 0;
    m.VexaPexo(false, false, [&] { ++calls; });
    // Checked without running a frame: the callback has to run inside the call, since the game's
    // flow continues from it.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ads->network.showingPanel(), nullptr);
    EXPECT_EQ(ads->video.showingPanel(), nullptr);
    EXPECT_EQ(ads->network.counters().fullScreenShows, 0);
    EXPECT_EQ(ads->video.shows(), 0);
    m.VexaPexo(true, false, {});  // no callback is fine too
}

TEST_F(TessaryAdsManagerTest, VexaPexoShowsTheInterstitialOrTheVideoThenRunsTheCallback) {
    TessaryAdsManager& m = start();
    run(kLatency + kDt);
    int calls = 0;
    // The first argument asks for a full-screen ad at all; the second picks the interstitial when
    // true and the video when false.
    m.VexaPexo(true, true, [&] { ++calls; });
    // The callback has already run while the interstitial is still on screen, so it must not rely
    // on the ad having been closed.
    EXPECT_EQ(calls, 1);
    EXPECT_NE(ads->network.showingPanel(), nullptr);
    EXPECT_EQ(ads->video.shows(), 0);
    // The next interstitial was asked for at once.
    EXPECT_EQ(ads->network.counters().interstitialLoads, 2);
    // The interstitial runs out and is closed, so the next call starts with no panel up.
    run(settings.simulation.interstitialSeconds + kDt);
    ads->network.showingPanel()->close();

    m.VexaPexo(true, false, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ads->video.shows(), 1);
}

TEST_F(TessaryAdsManagerTest, AFailedInterstitialDoesNotFallBackToTheVideo) {
    ads->network.simulation().fillRate = 0;
    TessaryAdsManager& m = start();
    run(kLatency + kDt);
    // The video must be ready here; otherwise its not being shown below could be down to a missing
    // video rather than to the choice made.
    ASSERT_TRUE(ads->video.isReady());
    int calls = 0;
    m.VexaPexo(true, true, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ads->video.shows(), 0);
    EXPECT_FALSE(m.ShowInterstitial());
}

TEST_F(TessaryAdsManagerTest, OfflineNothingIsRequestedOrShown) {
    world.device().setOffline(true);
    TessaryAdsManager& m = start();
    EXPECT_FALSE(m.isInternetAvailable);
    EXPECT_FALSE(m.isAdsInitialized);
    EXPECT_EQ(ads->network.counters().bannerLoads, 0);
    EXPECT_EQ(ads->network.counters().rewardedLoads, 0);
    m.ShowSmallPexoBanner();
    m.ShowLargePexoBanner();
    EXPECT_FALSE(m.ShowInterstitial());
    int calls = 0;
    m.VexaPexo(true, true, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    m.ShowPexoRewarded(RewardType::STORE_COINS);
    // Passing time alone must not start the ads while the device is offline.
    run(2);
    EXPECT_FALSE(m.isAdsInitialized);
    EXPECT_EQ(ads->network.counters().bannerLoads, 0);
    EXPECT_EQ(banner(AdPosition::Top), nullptr);
    EXPECT_EQ(ads->network.showingPanel(), nullptr);
    EXPECT_EQ(coins(), 0);

    // Back online, the first show initialises and shows nothing yet.
    world.device().setOffline(false);
    m.ShowSmallPexoBanner();
    EXPECT_TRUE(m.isAdsInitialized);
    EXPECT_EQ(ads->network.counters().bannerLoads, 3);
    run(kLatency + kDt);
    // The show that triggered the requests is not remembered, so the banner loads hidden and needs
    // another show.
    EXPECT_FALSE(bannerVisible(AdPosition::Top));
    EXPECT_TRUE(m.CheckInitialization());
}

TEST_F(TessaryAdsManagerTest, AThrowingSdkNeverStopsTheFlow) {
    ads->network.simulation().throwErrors = true;
    TessaryAdsManager& m = start();
    EXPECT_FALSE(m.isAdsInitialized);
    EXPECT_TRUE(world.log().contains(
        "QV >> InitializeAds:Error: ad network failed in initialize (simulated)"));
    // An exception that escaped one of these calls would fail the test by itself, so the calls
    // without a result need no expectation.
    m.ShowSmallPexoBanner();
    m.ShowBSmallPexoBanner();
    m.ShowLargePexoBanner();
    m.HideSmallPexoBanner();
    m.HideLargePexoBanner();
    m.RequestBanner();
    m.RequestLargeBanner();
    m.RequestInterstitial();
    m.LoadRewardedVideo();
    m.ShowVexa();
    EXPECT_FALSE(m.ShowInterstitial());
    EXPECT_FALSE(m.IsPexoRewardedAdReady());
    EXPECT_FALSE(m.CheckInitialization());
    int calls = 0;
    m.VexaPexo(true, true, [&] { ++calls; });
    m.VexaPexo(true, false, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    m.ShowPexoRewarded(RewardType::STORE_COINS);
    run(1);

    // Once the SDK works again, the next check initialises.
    ads->network.simulation().throwErrors = false;
    // The check returns the state it found and initialises on the way, so the first call still
    // answers false and only the second sees the result. Callers must not take one false as final.
    EXPECT_FALSE(m.CheckInitialization());
    EXPECT_TRUE(m.CheckInitialization());
}

TEST_F(TessaryAdsManagerTest, AFailingHideEndsTheCallAndTheNextHideWorks) {
    TessaryAdsManager& m = start();
    run(kLatency + kDt);
    m.ShowSmallPexoBanner();
    ads->network.simulation().throwErrors = true;
    m.HideSmallPexoBanner();  // the failure ends the call
    // The SDK threw before the banner was hidden, so it stays visible. bannerOnce must stay true
    // as well, or the manager would treat a loaded banner as missing.
    EXPECT_TRUE(bannerVisible(AdPosition::Top));
    EXPECT_TRUE(m.bannerOnce);
    ads->network.simulation().throwErrors = false;
    m.HideSmallPexoBanner();
    EXPECT_FALSE(bannerVisible(AdPosition::Top));
}

TEST_F(TessaryAdsManagerTest, HidingBeforeInitialisationHidesAndStartsOver) {
    TessaryAdsManager& m = start();
    run(kLatency + kDt);
    m.ShowSmallPexoBanner();
    ASSERT_TRUE(bannerVisible(AdPosition::Top));
    m.isAdsInitialized = false;  // as after an initialisation cut short
    // With the flag down, this one call both hides the visible banner and initialises again, which
    // sends new banner requests.
    m.HideSmallPexoBanner();
    EXPECT_FALSE(bannerVisible(AdPosition::Top));
    EXPECT_TRUE(m.isAdsInitialized);
    EXPECT_FALSE(m.bannerOnce);  // fresh banners were asked for
    run(kLatency + kDt);
    EXPECT_TRUE(m.bannerOnce);
    // The replacement loads hidden like the first banner; the earlier show does not carry over to
    // it.
    EXPECT_FALSE(bannerVisible(AdPosition::Top));
}

TEST_F(TessaryAdsManagerTest, WithNoSdkInstalledEveryCallIsCaught) {
    // A world of its own, with neither an ad network nor an analytics SDK installed. The fixture's
    // start() is not called, so the class-wide Instance refers to the manager built here.
    engine::World bare;
    bare.scenes().addScene("Splash", [](engine::World& w) {
        w.createObject("AdsManager").addComponent<TessaryAdsManager>();
    });
    bare.scenes().buildNow(0);
    bare.frame(kDt);
    TessaryAdsManager& m = *TessaryAdsManager::Instance;
    EXPECT_FALSE(m.isAdsInitialized);
    EXPECT_FALSE(m.ShowInterstitial());
    int calls = 0;
    m.VexaPexo(true, false, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(bare.log().contains("QV >> InitializeAds:Error: no video ad network is installed"));
    // Ads and analytics fail separately: both errors are logged, so one missing SDK does not keep
    // the other from being tried.
    EXPECT_TRUE(bare.log().contains("QV >> Lumo:Error: no analytics SDK is installed"));
}

TEST_F(TessaryAdsManagerTest, AdsScriptButtonsReachTheManager) {
    {
        // Kept in its own scope so that this world is gone before the fixture's manager starts.
        engine::World other;
        other.createObject("Buttons").addComponent<AdsScript>().ShowSmallBanner();  // no manager
    }
    TessaryAdsManager& m = start();
    auto& buttons = world.createObject("Buttons").addComponent<AdsScript>();
    run(kLatency + kDt);
    // Sent by name, which ties the method to this string: renaming it on one side only would break
    // the button.
    buttons.gameObject().sendMessage("ShowSmallBanner");
    EXPECT_TRUE(bannerVisible(AdPosition::Top));
    buttons.ShowMediumBanner();
    // The buttons' medium banner is the manager's large one, at the bottom left.
    EXPECT_TRUE(bannerVisible(AdPosition::BottomLeft));
    buttons.HideSmallBanner();
    buttons.HideMediumBanner();
    EXPECT_FALSE(bannerVisible(AdPosition::Top));
    EXPECT_FALSE(bannerVisible(AdPosition::BottomLeft));
    buttons.ShowInterstitial();
    EXPECT_NE(ads->network.showingPanel(), nullptr);
    EXPECT_TRUE(m.isAdsInitialized);
}
