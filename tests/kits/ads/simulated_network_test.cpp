// The desktop's simulated ad SDKs: loads in real time, fill and failures, placeholders of the
// true size and place, full-screen panels with a countdown and a close button, and an SDK
// that throws.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "kits/ads/ad_screen.h"
#include "kits/ads/simulated_ads.h"

using namespace kits::ads;

namespace {
// The durations here set the run() lengths used below: a load takes 0.5 s, an interstitial counts
// down for 1 s, a rewarded ad for 2 s and a video for 1 s. Changing one shifts what run(0.6) or
// run(1.1) reaches.
AdSettings testSettings() {
    AdSettings s;
    s.applicationId = "app";
    s.bannerUnitId = "banner";
    s.interstitialUnitId = "inter";
    s.rewardedUnitId = "rewarded";
    s.videoGameId = "game";
    s.testIds = {"test-banner", "test-inter", "test-rewarded"};
    s.simulation.latencySeconds = 0.5;
    s.simulation.interstitialSeconds = 1;
    s.simulation.rewardedSeconds = 2;
    s.simulation.videoSeconds = 1;
    return s;
}

// Holds one World with the simulated networks installed in it. Members are built in declaration
// order, so world must stay ahead of ads, whose initializer already uses it.
class SimulatedAdsTest : public testing::Test {
  protected:
    SimulatedAdsTest() : ads(installSimulatedAds(world, testSettings())) {}

    // Advances the world in steps of dt. The 1e-9 absorbs rounding: ten additions of 0.1 give
    // 0.9999999999999999, so without it run(1) would take an eleventh frame and could cross a time
    // limit early.
    void run(double seconds, double dt = 0.1) {
        for (double t = 0; t < seconds - 1e-9; t += dt)
            world.frame(dt);
    }
    engine::GameObject* banner(AdPosition p) { return findBanner(world, p); }
    // Presses the button a player would press, rather than calling close(). False means either
    // that the panel has no "Close Ad" child or that the click was refused.
    bool clickClose(AdPanel& panel) {
        engine::Transform* t = panel.transform().find("Close Ad");
        return t && t->gameObject().getComponent<engine::ui::Button>()->click();
    }

    engine::World world;
    SimulatedAds ads;
};
}  // namespace

TEST_F(SimulatedAdsTest, ABannerLoadsAfterTheLatencyInRealTimeAndShowsAtItsPlace) {
    auto top = ads.network.createBanner("banner", AdSize::Banner, AdPosition::Top);
    auto bottom = ads.network.createBanner("banner", AdSize::Banner, AdPosition::Bottom);
    auto large =
        ads.network.createBanner("banner", AdSize::MediumRectangle, AdPosition::BottomLeft);
    int loaded = 0;
    // All three loads start in the same instant, so one counter shows that they wait side by side
    // and not one after another.
    for (auto* b : {top.get(), bottom.get(), large.get()}) {
        b->onAdLoaded = [&] { ++loaded; };
        b->loadAd({});
    }
    EXPECT_EQ(loaded, 0);   // never inside the call
    world.setTimeScale(0);  // a paused game still gets its ads
    run(0.4);
    EXPECT_EQ(loaded, 0);
    // The banner's object already exists while the load is pending, but it is inactive.
    EXPECT_FALSE(banner(AdPosition::Top)->activeSelf());
    // 0.4 + 0.2 = 0.6 s of frames, past the 0.5 s latency, although the time scale is still 0.
    run(0.2);
    EXPECT_EQ(loaded, 3);

    struct Expect {
        AdPosition position;
        engine::ui::Rect rect;  // screen pixels from the bottom-left of 1280 x 720
    };
    // Top is centred, (1280 - 320) / 2 = 480, and touches the upper edge, 720 - 50 = 670. Bottom
    // shares that x at y = 0, and the 300 x 250 rectangle sits in the corner.
    for (const Expect& e : {Expect{AdPosition::Top, {480, 670, 320, 50}},
                            Expect{AdPosition::Bottom, {480, 0, 320, 50}},
                            Expect{AdPosition::BottomLeft, {0, 0, 300, 250}}}) {
        engine::GameObject* o = banner(e.position);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->activeInHierarchy());
        EXPECT_EQ(o->getComponent<engine::ui::RectTransform>()->screenRect(), e.rect);
    }
    EXPECT_EQ(ads.network.counters().bannerLoads, 3);

    top->hide();
    EXPECT_FALSE(banner(AdPosition::Top)->activeSelf());
    top->show();
    EXPECT_TRUE(banner(AdPosition::Top)->activeSelf());
    top->destroy();
    // The object is looked up only after a frame has run, so the test does not require it to
    // vanish inside destroy().
    world.frame(0.1);
    EXPECT_EQ(banner(AdPosition::Top), nullptr);
}

TEST_F(SimulatedAdsTest, ABannerHiddenBeforeItLoadsStaysHidden) {
    auto b = ads.network.createBanner("banner", AdSize::Banner, AdPosition::Top);
    // Hiding comes before the load is even asked for, so the banner has to remember it and not
    // activate itself when the load completes.
    b->hide();
    b->loadAd({});
    run(1);
    EXPECT_FALSE(banner(AdPosition::Top)->activeSelf());
}

TEST_F(SimulatedAdsTest, AdsLiveOnAcrossSceneLoads) {
    // The scene builder creates nothing, so a banner found after the reload must be the one that
    // outlived it.
    world.scenes().addScene("A", [](engine::World&) {});
    world.scenes().buildNow(0);
    auto b = ads.network.createBanner("banner", AdSize::Banner, AdPosition::Top);
    b->loadAd({});
    run(1);
    world.scenes().reloadCurrentScene();
    world.frame(0.1);
    ASSERT_NE(banner(AdPosition::Top), nullptr);
    EXPECT_TRUE(banner(AdPosition::Top)->activeInHierarchy());
}

// One way for a load to go wrong and the error code it must give. Each row breaks a single
// condition and leaves the others healthy, so the code can come from that condition alone.
struct LoadFailureCase {
    const char* name;
    std::string unitId;
    bool offline;
    // Share of loads that get an ad: 1 serves them all, 0 none.
    double fillRate;
    bool failToLoad;
    int code;
};

class SimulatedLoadFailures : public SimulatedAdsTest,
                              public testing::WithParamInterface<LoadFailureCase> {};

TEST_P(SimulatedLoadFailures, ReportTheirReason) {
    const auto& c = GetParam();
    world.device().setOffline(c.offline);
    // simulation() gives access to the live settings, so a change made after installation still
    // applies to loads started later.
    ads.network.simulation().fillRate = c.fillRate;
    ads.network.simulation().failToLoad = c.failToLoad;
    auto ad = ads.network.createRewarded(c.unitId);
    std::optional<AdError> error;
    bool loaded = false;
    ad->onAdLoaded = [&] { loaded = true; };
    ad->onAdFailedToLoad = [&](const AdError& e) { error = e; };
    ad->loadAd({});
    run(1);
    EXPECT_FALSE(loaded);
    // A fatal check, because the lines below dereference the optional.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, c.code);
    EXPECT_FALSE(error->message.empty());
    EXPECT_FALSE(ad->isLoaded());
}

// The last argument turns the row's name into the test's name. GoogleTest needs these unique and
// without spaces, hence the underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatedLoadFailures,
    testing::Values(
        LoadFailureCase{"empty_unit_id", "", false, 1, false, ad_error::kInvalidRequest},
        LoadFailureCase{"offline", "rewarded", true, 1, false, ad_error::kNetwork},
        LoadFailureCase{"no_fill", "rewarded", false, 0, false, ad_error::kNoFill},
        LoadFailureCase{"switched_to_fail", "rewarded", false, 1, true, ad_error::kInternal}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SimulatedAdsTest, TheFillRateServesAboutThatShareOfLoads) {
    ads.network.simulation().fillRate = 0.5;
    // Without latency a single frame answers all 200 loads.
    ads.network.simulation().latencySeconds = 0;
    int served = 0;
    std::vector<std::shared_ptr<InterstitialAd>> all;
    for (int i = 0; i < 200; ++i) {
        auto ad = ads.network.createInterstitial("inter");
        ad->onAdLoaded = [&] { ++served; };
        ad->loadAd({});
        // Keeps each ad alive until the frame runs. A dropped ad no longer reports, so without the
        // vector nothing would be counted.
        all.push_back(ad);
    }
    world.frame(0.1);
    // The mean is 200 * 0.5 = 100 with a standard deviation of about 7, so the accepted 71 to 129
    // spans roughly four deviations each way and a fair draw hardly ever falls outside.
    EXPECT_GT(served, 70);
    EXPECT_LT(served, 130);
}

TEST_F(SimulatedAdsTest, ARewardedVideoPaysOutWhenItsCountdownEndsAndClosesOnClose) {
    auto ad = ads.network.createRewarded("rewarded");
    std::vector<std::string> events;
    ad->onAdLoaded = [&] { events.push_back("loaded"); };
    ad->onAdOpening = [&] { events.push_back("opening"); };
    ad->onUserEarnedReward = [&](const Reward&) { events.push_back("reward"); };
    ad->onAdClosed = [&] { events.push_back("closed"); };
    ad->loadAd({});
    run(0.6);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    // Showing uses up the load: the ad stops being ready as soon as it is on screen.
    EXPECT_FALSE(ad->isLoaded());
    AdPanel* panel = ads.network.showingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->gameObject().activeInHierarchy());
    world.setTimeScale(0);
    // 1.5 s of the 2 s countdown, with the time scale at 0. No reward may come yet; the next 0.6 s
    // brings the total to 2.1 s and pays it out.
    run(1.5);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));
    run(0.6);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "reward"}));
    // The reward does not take the panel down. It stays up, now closable, until the player closes
    // it.
    ASSERT_EQ(ads.network.showingPanel(), panel);
    EXPECT_TRUE(panel->closable);
    EXPECT_TRUE(clickClose(*panel));
    EXPECT_EQ(ads.network.showingPanel(), nullptr);
    // The panel is gone right after the click, while the closed event is checked only after
    // another frame.
    world.frame(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
    EXPECT_EQ(ads.network.counters().fullScreenShows, 1);
}

// A player may give up on a rewarded video: it closes at once, pays nothing then or later,
// and says closed. An interstitial waits out its countdown.
TEST_F(SimulatedAdsTest, ARewardedVideoClosedBeforeItsEndPaysNothing) {
    auto ad = ads.network.createRewarded("rewarded");
    std::vector<std::string> events;
    ad->onUserEarnedReward = [&](const Reward&) { events.push_back("reward"); };
    ad->onAdClosed = [&] { events.push_back("closed"); };
    ad->loadAd({});
    run(0.6);
    ad->show();
    // Half of the 2 s countdown, so no reward is due yet.
    run(1.0);
    AdPanel* panel = ads.network.showingPanel();
    ASSERT_NE(panel, nullptr);
    // closable only says that the countdown has ended. On a rewarded ad the close button works
    // before that too, as the next line shows.
    EXPECT_FALSE(panel->closable);
    EXPECT_TRUE(clickClose(*panel));
    EXPECT_EQ(ads.network.showingPanel(), nullptr);
    // Much longer than the 1 s that was left, so a reward still pending after the close would show
    // up here.
    run(3.0);
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));

    auto inter = ads.network.createInterstitial("inter");
    inter->loadAd({});
    run(0.6);
    inter->show();
    run(0.2);
    ASSERT_NE(ads.network.showingPanel(), nullptr);
    // Only 0.2 s of the 1 s countdown has passed, so the button and a direct close() both refuse
    // and return false.
    EXPECT_FALSE(clickClose(*ads.network.showingPanel()));
    EXPECT_FALSE(ads.network.showingPanel()->close());
}

// Some networks answer inside the call: a failed load or show is reported before it returns.
TEST_F(SimulatedAdsTest, AnswersInsideTheCallWhenSetSo) {
    ads.network.simulation().answerInsideCalls = true;
    auto ad = ads.network.createRewarded("rewarded");
    std::vector<std::string> events;
    ad->onAdLoaded = [&] { events.push_back("loaded"); };
    ad->onAdFailedToShow = [&](const AdError&) { events.push_back("show failed"); };
    ad->onAdOpening = [&] { events.push_back("opening"); };
    ad->show();
    EXPECT_EQ(events, (std::vector<std::string>{"show failed"}));
    ad->loadAd({});
    // No frame runs in this test, so each event must have come from inside the call itself, with
    // the 0.5 s latency skipped.
    EXPECT_TRUE(ad->isLoaded());
    ad->show();
    EXPECT_EQ(events, (std::vector<std::string>{"show failed", "loaded", "opening"}));
}

TEST_F(SimulatedAdsTest, AnInterstitialShowsOnceAndShowFailuresAreReported) {
    auto ad = ads.network.createInterstitial("inter");
    std::vector<int> showErrors;
    ad->onAdFailedToShow = [&](const AdError& e) { showErrors.push_back(e.code); };
    ad->show();  // not loaded yet
    ad->loadAd({});
    run(0.6);
    ad->show();
    // Runs past the 1 s countdown; before that an interstitial's close() would return false and
    // leave the panel up.
    run(1.1);
    ASSERT_NE(ads.network.showingPanel(), nullptr);
    ads.network.showingPanel()->close();
    ad->show();  // already shown once
    ads.network.simulation().failToShow = true;
    ad->loadAd({});
    run(0.6);
    ad->show();
    world.frame(0.1);
    // The first show had no load and the third had already spent its load, so both give kNotReady.
    // The fourth was loaded but met failToShow, hence kInternal. Only the second counts as a
    // full-screen show.
    EXPECT_EQ(showErrors,
              (std::vector<int>{ad_error::kNotReady, ad_error::kNotReady, ad_error::kInternal}));
    EXPECT_EQ(ads.network.counters().fullScreenShows, 1);
}

TEST_F(SimulatedAdsTest, AutoCloseEndsFullScreenAdsWithTheirCountdown) {
    ads.network.simulation().autoClose = true;
    auto ad = ads.network.createInterstitial("inter");
    bool closed = false;
    ad->onAdClosed = [&] { closed = true; };
    ad->loadAd({});
    run(0.6);
    ad->show();
    // Nothing clicks or calls close() here; the end of the 1 s countdown alone must remove the
    // panel and report the close.
    run(1.3);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ads.network.showingPanel(), nullptr);
}

TEST_F(SimulatedAdsTest, DroppingAnAdStopsItsEvents) {
    auto ad = ads.network.createRewarded("rewarded");
    bool called = false;
    ad->onAdLoaded = [&] { called = true; };
    ad->loadAd({});
    // Drops the test's only handle while the load is still pending. The handler must not run when
    // the latency is over.
    ad.reset();
    run(1);
    EXPECT_FALSE(called);
}

TEST_F(SimulatedAdsTest, AThrowingSdkThrowsFromEveryCall) {
    // Both ads are made before the switch is set, since creating one throws as well once it is on.
    auto banner = ads.network.createBanner("banner", AdSize::Banner, AdPosition::Top);
    auto rewarded = ads.network.createRewarded("rewarded");
    ads.network.simulation().throwErrors = true;
    // The video network has its own simulation settings, so it needs its own switch.
    ads.video.simulation().throwErrors = true;
    EXPECT_THROW(ads.network.initialize("app"), AdNetworkError);
    EXPECT_THROW(ads.network.createInterstitial("inter"), AdNetworkError);
    EXPECT_THROW(banner->loadAd({}), AdNetworkError);
    EXPECT_THROW(banner->show(), AdNetworkError);
    EXPECT_THROW(rewarded->isLoaded(), AdNetworkError);
    EXPECT_THROW(rewarded->show(), AdNetworkError);
    EXPECT_THROW(ads.video.initialize("game", true), AdNetworkError);
    EXPECT_THROW(ads.video.isReady(), AdNetworkError);
    EXPECT_THROW(ads.video.show(), AdNetworkError);
}

TEST_F(SimulatedAdsTest, TheVideoNetworkKeepsAVideoReadyAndLoadsTheNextAfterClose) {
    EXPECT_FALSE(ads.video.isReady());
    ads.video.initialize("game", true);
    EXPECT_TRUE(ads.video.testMode());
    // initialize() starts the first load by itself, and that load takes the usual latency before
    // the video is ready.
    EXPECT_FALSE(ads.video.isReady());
    run(0.6);
    ASSERT_TRUE(ads.video.isReady());
    std::optional<bool> finished;
    ads.video.show([&](bool shown) { finished = shown; });
    EXPECT_FALSE(ads.video.isReady());
    AdPanel* panel = ads.video.showingPanel();
    ASSERT_NE(panel, nullptr);
    run(1.1);
    EXPECT_TRUE(clickClose(*panel));
    world.frame(0.1);
    EXPECT_EQ(finished, std::optional<bool>(true));
    EXPECT_EQ(ads.video.shows(), 1);
    run(0.6);
    EXPECT_TRUE(ads.video.isReady());
    // One load came from initialize() and one from closing the first video; the game asked for
    // neither.
    EXPECT_EQ(ads.video.loads(), 2);

    // Offline, the next video does not come.
    ads.video.show();
    run(1.1);
    ads.video.showingPanel()->close();
    // No frame runs between the close and going offline, so the follow-up load meets the lost
    // connection.
    world.device().setOffline(true);
    run(1);
    EXPECT_FALSE(ads.video.isReady());
}

TEST_F(SimulatedAdsTest, AVideoThatIsNotReadyFinishesUnshown) {
    std::optional<bool> finished;
    ads.video.show([&](bool shown) { finished = shown; });
    // Tests whether the optional is empty, meaning no answer yet. The answer false arrives with
    // the next frame and is compared below.
    EXPECT_FALSE(finished);
    world.frame(0.1);
    EXPECT_EQ(finished, std::optional<bool>(false));
    EXPECT_EQ(ads.video.showingPanel(), nullptr);
}
