#pragma once
// Installing the desktop's two simulated ad SDKs into a World.

#include "kits/ads/ad_settings.h"
#include "kits/ads/simulated_ad_network.h"
#include "kits/ads/simulated_video_ad_network.h"

namespace engine {
class World;
}

namespace kits::ads {

struct SimulatedAds {
    SimulatedAdNetwork& network;
    SimulatedVideoAdNetwork& video;
};

// Adds both networks to the World and returns them; a simulated network already installed
// is kept as it is.
SimulatedAds installSimulatedAds(engine::World& world, const AdSettings& settings);

}  // namespace kits::ads
