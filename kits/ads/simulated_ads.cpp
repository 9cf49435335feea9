/*
 * Makes sure a World holds both simulated ad networks, reusing one already there; the settings
 * passed in reach only a network that this call adds.
 */
#include "kits/ads/simulated_ads.h"

#include "engine/core/world.h"

namespace kits::ads {

SimulatedAds installSimulatedAds(engine::World& world, const AdSettings& settings) {
    auto* network = world.system<SimulatedAdNetwork>();
    if (!network) network = &world.addSystem<SimulatedAdNetwork>(world, settings);
    auto* video = world.system<SimulatedVideoAdNetwork>();
    if (!video) video = &world.addSystem<SimulatedVideoAdNetwork>(world, settings);
    return SimulatedAds{*network, *video};
}

}  // namespace kits::ads
