#pragma once
// TessaryAdsManager: the game's one advertising component. Made in the first scene, it
// survives every load and all screens reach it through the class-wide Instance. It drives
// the ad network SDK (two small banners, the medium rectangle, an interstitial and a
// rewarded video) and the video-ad SDK, grants the reward of a rewarded video, switches on
// analytics collection once the analytics SDK is ready, and shows nothing without a network.
//
// The SDKs are the World's systems kits::ads::AdNetwork and kits::ads::VideoAdNetwork
// (installSimulatedAds on the desktop), looked up at each call; a missing SDK counts as an
// SDK failure. Every SDK failure, thrown or reported, is caught inside the operation that
// met it and written as a "QV >> " debug line; the flow goes on. SDK events arrive on the
// main loop thread. While it lives, the manager also holds its World's AnalyticsBinding.
//
// Where the game's design had faults, the manager is deliberately sounder: each small banner
// is hidden at its own first load unless a screen already asked for it (so the bottom banner
// never shows unasked); hiding a banner always hides it, and an uninitialised manager then
// re-requests; test mode also swaps the rewarded unit id for the test one; and a rewarded
// video on screen is never replaced by a new request, so its reward always arrives.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/services/reward_type.h"
#include "kits/ads/ad_network.h"
#include "kits/analytics/analytics_binding.h"

namespace kits::ads {
struct AdSettings;
class VideoAdNetwork;
}  // namespace kits::ads

namespace game::services {

class TessaryAdsManager : public engine::Component {
  public:
    using delayFunCall = std::function<void()>;

    inline static engine::Ref<TessaryAdsManager> Instance;

    // ---- settings (from data/ads/ad_settings.json through applySettings, or the scene) ----
    std::string pexo_AppID;
    std::string pexo_BannerID;
    std::string pexo_InterID;
    std::string RewardedAdKey;
    std::string vexaID;
    bool UseTestAds = false;

    // ---- state ----
    bool isInternetAvailable = false;
    bool isAdsInitialized = false;
    bool isRewardedLoading = false;
    bool bannerOnce = false;
    bool bannerOnce2 = false;
    std::shared_ptr<kits::ads::BannerView> smallBannerView;
    std::shared_ptr<kits::ads::BannerView> smallBannerViewB;
    std::shared_ptr<kits::ads::BannerView> largeBannerView;
    std::shared_ptr<kits::ads::InterstitialAd> interstitial;
    std::shared_ptr<kits::ads::RewardedAd> rewardedAd;

    TessaryAdsManager();
    ~TessaryAdsManager() override;

    // Copies the ids and the test switch; with test ads on, the test ids replace the unit ids.
    void applySettings(const kits::ads::AdSettings& settings);

    bool IsInternetConnection();
    void InitializeAds();
    bool CheckInitialization();
    void InitVexaAds();
    void Init_Lumo();
    kits::ads::AdRequest CreateAdRequest() const;

    void RequestBanner();
    void RequestLargeBanner();
    void RequestingBanner();
    void RequestingMediumBanner();
    void RequestInterstitial();

    void ShowSmallPexoBanner();
    void ShowBSmallPexoBanner();
    void ShowLargePexoBanner();
    void HideSmallPexoBanner();
    void HideLargePexoBanner();

    bool ShowInterstitial();
    void VexaPexo(bool showVexa, bool showInterstitial, delayFunCall delayfun = {});
    void ShowVexa();

    void LoadRewardedVideo();
    bool IsPexoRewardedAdReady();
    void ShowPexoRewarded(RewardType _reward);
    void ShowPexoRewarded(int _reward) { ShowPexoRewarded(static_cast<RewardType>(_reward)); }
    void ShowPexoRewardedVideo(RewardType _reward);
    void HandleRewardsGiven();

    // Banner loaded events.
    void HandleAdLoaded(const kits::ads::BannerView* banner);
    void HandleLargeBannerAdLoaded();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

  private:
    struct BannerSlot {
        bool loadedOnce = false;
        bool wanted = false;  // a screen asked for it and has not hidden it since
    };

    kits::ads::AdNetwork& network() const;
    kits::ads::VideoAdNetwork& video() const;
    void useTestIds();
    void debug(std::string_view line) const;
    void failed(std::string_view where, const std::exception& e) const;

    // The steps of InitializeAds; they let SDK failures through.
    void initVexaAdsOrThrow();
    void loadRewardedVideoOrThrow();
    void requestBannerOrThrow();
    void requestLargeBannerOrThrow();
    void requestInterstitialOrThrow();
    void bindRewardedEvents(kits::ads::RewardedAd& ad);
    static void dispose(std::shared_ptr<kits::ads::BannerView>& banner);
    void showBanner(kits::ads::BannerView* banner, BannerSlot& slot, bool once,
                    std::string_view where);

    bool mDuplicate = false;
    bool mRewardedShowing = false;
    BannerSlot mTop;
    BannerSlot mBottom;
    BannerSlot mLarge;
    kits::analytics::AnalyticsBinding::Hold mAnalytics;
};

}  // namespace game::services
