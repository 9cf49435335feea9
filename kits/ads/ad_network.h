#pragma once
// The ad network SDK as the game sees it: small banners and a medium rectangle at fixed
// places, an interstitial and a rewarded video, each loaded with a request and reporting
// back through its events. Events arrive on the main loop thread. Any call may throw
// AdNetworkError (an SDK that raises); callers catch it. simulated_ad_network.h holds the
// desktop version.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/system.h"

namespace kits::ads {

class AdNetworkError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A default request: no targeting, no extras.
struct AdRequest {};

enum class AdSize { Banner, MediumRectangle };
enum class AdPosition { Top, Bottom, BottomLeft };

struct AdDimensions {
    int width = 0;
    int height = 0;
    bool operator==(const AdDimensions&) const = default;
};
// 320 x 50 for a banner, 300 x 250 for a medium rectangle.
AdDimensions dimensionsOf(AdSize size);
std::string_view nameOf(AdPosition position);

// Why an ad did not load or show.
struct AdError {
    int code = 0;
    std::string message;
};
namespace ad_error {
constexpr int kInternal = 0;
constexpr int kInvalidRequest = 1;
constexpr int kNetwork = 2;
constexpr int kNoFill = 3;
constexpr int kNotReady = 4;
constexpr int kAlreadyShowing = 5;
}  // namespace ad_error

struct Reward {
    std::string type;
    double amount = 0;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Removes the banner; it reports nothing more.
    virtual void destroy() = 0;

    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdFailedToLoad;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // An interstitial shows once; load another for the next break.
    virtual void show() = 0;
    virtual void destroy() = 0;

    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void(const AdError&)> onAdFailedToShow;
    std::function<void()> onAdClosed;
};

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;

    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void(const AdError&)> onAdFailedToShow;
    std::function<void(const Reward&)> onUserEarnedReward;
    std::function<void()> onAdClosed;
};

// Unit ids the network publishes for testing: they always serve test ads.
struct TestUnitIds {
    std::string banner;
    std::string interstitial;
    std::string rewarded;
};

// An engine System, so the World holds it and components find it by type.
class AdNetwork : public engine::System {
  public:
    virtual void initialize(std::string_view applicationId) = 0;
    virtual bool initialized() const = 0;
    virtual std::shared_ptr<BannerView> createBanner(std::string_view unitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(std::string_view unitId) = 0;
    virtual std::shared_ptr<RewardedAd> createRewarded(std::string_view unitId) = 0;
    virtual TestUnitIds testUnitIds() const = 0;
};

}  // namespace kits::ads
