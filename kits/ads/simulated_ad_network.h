#pragma once
// The ad network of a desktop run: a local simulation that behaves like a mobile SDK. Loads
// report back after the configured latency in real time (so they also finish while the game
// is paused), are served at the fill rate, and fail when the device is offline, the unit id
// is empty or the settings say so. Banners appear as placeholders of their true size and
// place; interstitials and rewarded videos as full-screen panels with a countdown and a
// close button (a rewarded video pays out when its countdown ends). With throwErrors set,
// every call throws AdNetworkError, as a broken SDK would.
//
// It is an engine System: added to the World once (installSimulatedAds), found by the
// manager through world.system<AdNetwork>(), and ticked after movement every frame.

#include <memory>
#include <string>

#include "kits/ads/ad_network.h"
#include "kits/ads/ad_settings.h"

namespace engine {
class World;
}

namespace kits::ads {

class AdPanel;

class SimulatedAdNetwork final : public AdNetwork {
  public:
    struct Counters {
        int bannerLoads = 0;
        int interstitialLoads = 0;
        int rewardedLoads = 0;
        int fullScreenShows = 0;
    };

    SimulatedAdNetwork(engine::World& world, AdSettings settings);
    ~SimulatedAdNetwork() override;

    void initialize(std::string_view applicationId) override;
    bool initialized() const override;
    std::shared_ptr<BannerView> createBanner(std::string_view unitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(std::string_view unitId) override;
    std::shared_ptr<RewardedAd> createRewarded(std::string_view unitId) override;
    TestUnitIds testUnitIds() const override;

    void afterMovement(engine::World& world, float dt) override;

    // The simulation may be changed while running (tests, the debug overlay).
    SimulationSettings& simulation();
    const std::string& applicationId() const;
    const Counters& counters() const;
    // The full-screen ad on screen now, or null.
    AdPanel* showingPanel() const;

    struct Shared;

  private:
    std::shared_ptr<Shared> mShared;
};

}  // namespace kits::ads
