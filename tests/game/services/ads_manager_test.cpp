// Web links from buttons: opened only while the device is online, and only http or https.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/services/ads_manager.h"

using game::services::adsManager;

TEST(AdsManagerGameUrl, OpensOnlyWhileOnline) {
    engine::World world;
    auto& links = world.createObject("Links").addComponent<adsManager>();
    links.gameURL("https://example.com/developer");
    world.device().setOffline(true);
    links.gameURL("https://example.com/store");
    world.device().setOffline(false);
    world.device().setReachability(engine::Reachability::ViaCarrier);
    links.gameURL("http://example.com/privacy");
    links.gameURL("file:///etc/passwd");
    links.gameURL("javascript:alert(1)");
    EXPECT_EQ(
        world.device().openedAddresses(),
        (std::vector<std::string>{"https://example.com/developer", "http://example.com/privacy"}));
}
