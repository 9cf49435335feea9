/*
 * Passes an address to the device to open, or does nothing when no network is reachable.
 */
#include "game/services/ads_manager.h"

#include "engine/core/world.h"

namespace game::services {

void adsManager::gameURL(std::string_view value) {
    engine::Device& device = world().device();
    if (device.reachability() == engine::Reachability::NotReachable) return;
    device.openWebAddress(value);
}

}  // namespace game::services
