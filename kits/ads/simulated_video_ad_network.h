#pragma once
// The video-ad SDK of a desktop run: after initialisation a video becomes ready once the
// configured latency has passed (at the fill rate, and only while the device is online);
// showing it puts up a full-screen panel with a countdown and a close button, and the next
// video loads after it is closed. Like SimulatedAdNetwork it is an engine System, ticked on
// real time, and throws AdNetworkError from every call when throwErrors is set.

#include <memory>
#include <string>

#include "kits/ads/ad_settings.h"
#include "kits/ads/video_ad_network.h"

namespace engine {
class World;
}

namespace kits::ads {

class AdPanel;

class SimulatedVideoAdNetwork final : public VideoAdNetwork {
  public:
    SimulatedVideoAdNetwork(engine::World& world, AdSettings settings);
    ~SimulatedVideoAdNetwork() override;

    void initialize(std::string_view gameId, bool testMode) override;
    bool initialized() const override;
    bool isReady() const override;
    void show(std::function<void(bool shown)> finished = {}) override;

    void afterMovement(engine::World& world, float dt) override;

    SimulationSettings& simulation();
    const std::string& gameId() const;
    bool testMode() const;
    int loads() const;
    int shows() const;
    AdPanel* showingPanel() const;

    struct Shared;

  private:
    std::shared_ptr<Shared> mShared;
};

}  // namespace kits::ads
