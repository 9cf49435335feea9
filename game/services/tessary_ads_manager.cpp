/*
 * Drives the ad SDKs for the whole game. onCreate settles which manager is the shared one, and
 * onStart, when online, initialises the SDKs and requests the first ads. Steps ending in OrThrow
 * let failures through so that InitializeAds can stop at the first one; the public operations
 * catch and log them instead. While isAdsInitialized is false, a show call only starts
 * initialisation again, and the screen has to ask once more. Load events update the banner slots,
 * which decide whether a newly loaded banner stays visible.
 */
#include "game/services/tessary_ads_manager.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "kits/ads/ad_settings.h"
#include "kits/ads/video_ad_network.h"
#include "kits/analytics/analytics_sdk.h"

namespace game::services {

TessaryAdsManager::TessaryAdsManager() = default;
TessaryAdsManager::~TessaryAdsManager() = default;

void TessaryAdsManager::applySettings(const kits::ads::AdSettings& settings) {
    pexo_AppID = settings.applicationId;
    pexo_BannerID = settings.bannerUnitId;
    pexo_InterID = settings.interstitialUnitId;
    RewardedAdKey = settings.rewardedUnitId;
    vexaID = settings.videoGameId;
    UseTestAds = settings.useTestAds;
    // Comes last because it overwrites unit ids copied above. Ads already requested keep the id
    // they were created with.
    if (UseTestAds) useTestIds();
}

// ---- creation and start ----

void TessaryAdsManager::onCreate() {
    // Only a manager in the same World makes this one a duplicate; an Instance left from another
    // World is replaced below.
    if (TessaryAdsManager* other = Instance.get();
        other && other != this && &other->world() == &world()) {
        // Set before the destruction, so that onDestroy can tell it must leave the shared state
        // alone.
        mDuplicate = true;
        world().destroyImmediate(gameObject());
        return;
    }
    Instance = this;
    world().keepAcrossLoads(gameObject());
    mAnalytics = kits::analytics::AnalyticsBinding::Hold(world());
    // Covers a test switch set in the scene, where applySettings may not have run.
    if (UseTestAds) useTestIds();
}

void TessaryAdsManager::onStart() {
    // Cleared so that InitializeAds requests both kinds of banner.
    bannerOnce = false;
    bannerOnce2 = false;
    if (IsInternetConnection()) {
        // Ad failures are caught inside this call, so analytics is still started afterwards.
        InitializeAds();
        Init_Lumo();
    } else {
        // Left false so that the first show call made once online starts the initialisation.
        isAdsInitialized = false;
    }
}

void TessaryAdsManager::onDestroy() {
    if (mDuplicate) return;
    // Instance may already belong to a manager of another World, which must stay registered.
    if (Instance.get() == this) Instance.reset();
    mAnalytics.reset();
    // Banners are views of the SDK: take them off the screen with their manager.
    for (auto* b : {&smallBannerView, &smallBannerViewB, &largeBannerView})
        dispose(*b);
}

void TessaryAdsManager::useTestIds() {
    try {
        // Fetched in one call before any id is changed, so if it throws the configured ids remain.
        const kits::ads::TestUnitIds ids = network().testUnitIds();
        pexo_BannerID = ids.banner;
        pexo_InterID = ids.interstitial;
        // Test mode must never serve a real rewarded ad either.
        RewardedAdKey = ids.rewarded;
    } catch (const std::exception& e) {
        failed("UseTestAds", e);
    }
}

// ---- SDKs and debug lines ----

kits::ads::AdNetwork& TessaryAdsManager::network() const {
    auto* n = world().system<kits::ads::AdNetwork>();
    // Throwing here lets callers use the reference without a null check and sends a missing SDK
    // down the same path as other SDK failures.
    if (!n) throw kits::ads::AdNetworkError("no ad network is installed");
    return *n;
}

kits::ads::VideoAdNetwork& TessaryAdsManager::video() const {
    auto* v = world().system<kits::ads::VideoAdNetwork>();
    if (!v) throw kits::ads::AdNetworkError("no video ad network is installed");
    return *v;
}

void TessaryAdsManager::debug(std::string_view line) const {
    world().log().info(line);
}

void TessaryAdsManager::failed(std::string_view where, const std::exception& e) const {
    debug(fmt::format("QV >> {}:Error: {}", where, e.what()));
}

// ---- connection and initialisation ----

bool TessaryAdsManager::IsInternetConnection() {
    isInternetAvailable = world().device().reachability() != engine::Reachability::NotReachable;
    return isInternetAvailable;
}

void TessaryAdsManager::InitializeAds() {
    try {
        // The order matters: the first step that throws skips all those after it, and
        // isAdsInitialized is not set, so a later call goes through the steps again.
        initVexaAdsOrThrow();
        network().initialize(pexo_AppID);
        loadRewardedVideoOrThrow();
        // On a repeated run, banners that have already loaded are kept instead of being replaced.
        if (!bannerOnce) requestBannerOrThrow();
        if (!bannerOnce2) requestLargeBannerOrThrow();
        requestInterstitialOrThrow();
        // Means that every step was started without an exception, not that an ad has finished
        // loading.
        isAdsInitialized = true;
    } catch (const std::exception& e) {
        failed("InitializeAds", e);
    }
}

// Returns false even when the initialisation it starts succeeds; the caller sees true from the
// next call on.
bool TessaryAdsManager::CheckInitialization() {
    if (isAdsInitialized) return true;
    InitializeAds();
    return false;
}

void TessaryAdsManager::InitVexaAds() {
    try {
        initVexaAdsOrThrow();
    } catch (const std::exception& e) {
        failed("InitVexaAds", e);
    }
}

void TessaryAdsManager::initVexaAdsOrThrow() {
    video().initialize(vexaID, UseTestAds);
}

void TessaryAdsManager::Init_Lumo() {
    auto* sdk = world().system<kits::analytics::AnalyticsSdk>();
    if (!sdk) {
        debug("QV >> Lumo:Error: no analytics SDK is installed");
        return;
    }
    // The callback below captures the World's log and SDK rather than this manager, so it does not
    // depend on the manager still being alive.
    engine::Log* log = &world().log();
    try {
        // Collection goes on whatever the check found.
        sdk->checkAndFixDependenciesAsync([sdk, log](kits::analytics::DependencyStatus status) {
            log->info(std::string_view(
                fmt::format("QV >> Lumo:Dependencies:{}", kits::analytics::nameOf(status))));
            // The callback may run after the outer try block has been left, so it needs a handler
            // of its own.
            try {
                sdk->setAnalyticsCollectionEnabled(true);
            } catch (const std::exception& e) {
                log->info(
                    std::string_view(fmt::format("Analytics: Error in Analytics: {}", e.what())));
            }
        });
    } catch (const std::exception& e) {
        debug(fmt::format("Analytics: Error in Analytics: {}", e.what()));
    }
}

kits::ads::AdRequest TessaryAdsManager::CreateAdRequest() const {
    return {};
}

// ---- banners ----

void TessaryAdsManager::dispose(std::shared_ptr<kits::ads::BannerView>& banner) {
    if (!banner) return;
    try {
        banner->destroy();
    } catch (const std::exception&) {
        // The view goes with its last reference anyway.
    }
    banner.reset();
}

void TessaryAdsManager::RequestBanner() {
    try {
        requestBannerOrThrow();
    } catch (const std::exception& e) {
        failed("RequestBanner", e);
    }
}

void TessaryAdsManager::requestBannerOrThrow() {
    // A repeated request replaces the banners with fresh ones.
    dispose(smallBannerView);
    dispose(smallBannerViewB);
    // The slots start afresh with the new banners, so each is hidden at its first load unless a
    // screen asks for it before then.
    mTop = {};
    mBottom = {};
    // The load event may arrive after the manager is gone; the handlers check this reference
    // before using it.
    engine::Ref<TessaryAdsManager> self(this);
    for (auto [banner, position] : {std::pair{&smallBannerView, kits::ads::AdPosition::Top},
                                    std::pair{&smallBannerViewB, kits::ads::AdPosition::Bottom}}) {
        *banner = network().createBanner(pexo_BannerID, kits::ads::AdSize::Banner, position);
        // Serves only as an identity to compare in HandleAdLoaded and is not dereferenced. The
        // handler is set before loadAd so that an early load event is not missed.
        const kits::ads::BannerView* raw = banner->get();
        (*banner)->onAdLoaded = [self, raw] {
            if (TessaryAdsManager* m = self.get()) m->HandleAdLoaded(raw);
        };
        (*banner)->loadAd(CreateAdRequest());
    }
}

void TessaryAdsManager::RequestLargeBanner() {
    try {
        requestLargeBannerOrThrow();
    } catch (const std::exception& e) {
        failed("RequestLargeBanner", e);
    }
}

void TessaryAdsManager::requestLargeBannerOrThrow() {
    dispose(largeBannerView);
    // bannerOnce2 can still be true from the previous banner, so a screen may ask for the new one
    // before it loads; the fresh slot records that.
    mLarge = {};
    engine::Ref<TessaryAdsManager> self(this);
    largeBannerView = network().createBanner(pexo_BannerID, kits::ads::AdSize::MediumRectangle,
                                             kits::ads::AdPosition::BottomLeft);
    largeBannerView->onAdLoaded = [self] {
        if (TessaryAdsManager* m = self.get()) m->HandleLargeBannerAdLoaded();
    };
    largeBannerView->loadAd(CreateAdRequest());
}

// Requests only until a small banner has loaded, whereas RequestBanner replaces the existing pair
// each time.
void TessaryAdsManager::RequestingBanner() {
    if (!bannerOnce) RequestBanner();
}

void TessaryAdsManager::RequestingMediumBanner() {
    if (!bannerOnce2) RequestLargeBanner();
}

void TessaryAdsManager::HandleAdLoaded(const kits::ads::BannerView* banner) {
    const bool top = banner == smallBannerView.get();
    if (!top && banner != smallBannerViewB.get()) return;  // a banner already replaced
    BannerSlot& slot = top ? mTop : mBottom;
    // A banner appears only once a screen has asked for it.
    if (!slot.loadedOnce && !slot.wanted) {
        try {
            (top ? smallBannerView : smallBannerViewB)->hide();
        } catch (const std::exception& e) {
            failed("HandleAdLoaded", e);
        }
    }
    slot.loadedOnce = true;
    // Shared by both small banners: the first of them to load opens the way for showing either.
    bannerOnce = true;
}

void TessaryAdsManager::HandleLargeBannerAdLoaded() {
    if (!mLarge.loadedOnce && !mLarge.wanted && largeBannerView) {
        try {
            largeBannerView->hide();
        } catch (const std::exception& e) {
            failed("HandleLargeBannerAdLoaded", e);
        }
    }
    mLarge.loadedOnce = true;
    bannerOnce2 = true;
}

void TessaryAdsManager::showBanner(kits::ads::BannerView* banner, BannerSlot& slot, bool once,
                                   std::string_view where) {
    if (!IsInternetConnection()) return;
    // This request is not remembered: wanted stays false, so the banners requested here load
    // hidden.
    if (!isAdsInitialized) {
        InitializeAds();
        return;
    }
    if (!once || !banner) return;
    try {
        banner->show();
        // Set only after show() returned, so a failed show does not leave the slot marked as
        // wanted.
        slot.wanted = true;
    } catch (const std::exception& e) {
        failed(where, e);
    }
}

void TessaryAdsManager::ShowSmallPexoBanner() {
    showBanner(smallBannerView.get(), mTop, bannerOnce, "ShowSmallPexoBanner");
}

void TessaryAdsManager::ShowBSmallPexoBanner() {
    // bannerOnce may come from the top banner alone, so the bottom one can be asked for before its
    // own load; its slot then keeps HandleAdLoaded from hiding it.
    showBanner(smallBannerViewB.get(), mBottom, bannerOnce, "ShowBSmallPexoBanner");
}

void TessaryAdsManager::ShowLargePexoBanner() {
    showBanner(largeBannerView.get(), mLarge, bannerOnce2, "ShowLargePexoBanner");
}

void TessaryAdsManager::HideSmallPexoBanner() {
    if (!bannerOnce) return;
    try {
        // Cleared before the SDK calls, so the wish is withdrawn even if hide() throws.
        mTop.wanted = false;
        mBottom.wanted = false;
        if (smallBannerView) smallBannerView->hide();
        if (smallBannerViewB) smallBannerViewB->hide();
    } catch (const std::exception& e) {
        failed("HideSmallPexoBanner", e);
        return;
    }
    if (!isAdsInitialized) {
        // Start over: the retry requests fresh banners, whose first load hides them again.
        bannerOnce = false;
        InitializeAds();
    }
}

void TessaryAdsManager::HideLargePexoBanner() {
    if (!bannerOnce2) return;
    try {
        mLarge.wanted = false;
        if (largeBannerView) largeBannerView->hide();
    } catch (const std::exception& e) {
        failed("HideLargePexoBanner", e);
        return;
    }
    if (!isAdsInitialized) {
        // Without this reset InitializeAds would skip the medium rectangle and keep the old one.
        bannerOnce2 = false;
        InitializeAds();
    }
}

// ---- interstitial and video ----

void TessaryAdsManager::RequestInterstitial() {
    try {
        requestInterstitialOrThrow();
    } catch (const std::exception& e) {
        failed("RequestInterstitial", e);
    }
}

// The previous ad is dropped before the new one is created, so if creation fails the pointer is
// null and ShowInterstitial returns false.
void TessaryAdsManager::requestInterstitialOrThrow() {
    if (interstitial) {
        try {
            interstitial->destroy();
        } catch (const std::exception&) {
            // It goes with its last reference anyway.
        }
        interstitial.reset();
    }
    interstitial = network().createInterstitial(pexo_InterID);
    interstitial->loadAd(CreateAdRequest());
}

bool TessaryAdsManager::ShowInterstitial() {
    if (!IsInternetConnection()) return false;
    if (!isAdsInitialized) {
        InitializeAds();
        return false;
    }
    try {
        // An ad that is still loading is left alone; no new request is made for it.
        if (!interstitial || !interstitial->isLoaded()) return false;
        interstitial->show();
    } catch (const std::exception& e) {
        failed("ShowInterstitial", e);
        return false;
    }
    // Prepares the next ad. A failure here is logged inside the call and does not change the
    // result, since show() has already succeeded.
    RequestInterstitial();
    return true;
}

// The interstitial takes precedence: with both flags true the video is not tried, even if no
// interstitial was ready.
void TessaryAdsManager::VexaPexo(bool showVexa, bool showInterstitial, delayFunCall delayfun) {
    // The callback runs once, outside the SDK guard, so its own failures are the caller's.
    if (showInterstitial) {
        ShowInterstitial();
    } else if (showVexa) {
        try {
            if (video().isReady()) video().show();
        } catch (const std::exception& e) {
            failed("VexaPexo", e);
        }
    }
    // Called whether or not an ad appeared, and as soon as the show call returns, without waiting
    // for an ad to close.
    if (delayfun) delayfun();
}

// Does nothing when no video is ready, and does not check the connection first.
void TessaryAdsManager::ShowVexa() {
    try {
        if (video().isReady()) video().show();
    } catch (const std::exception& e) {
        failed("ShowVexa", e);
    }
}

}  // namespace game::services
