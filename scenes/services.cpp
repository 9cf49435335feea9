#include "scenes/services.h"

#include "engine/core/world.h"
#include "game/frontend/setting_panel.h"
#include "game/services/advert_pause.h"
#include "game/services/tessary_ads_manager.h"
#include "game/state/player_pref_manager.h"
#include "kits/ads/ad_settings.h"
#include "scenes/data_files.h"

namespace scenes {

void addSingleInstances(engine::World& world) {
    if (!game::services::TessaryAdsManager::Instance) {
        engine::GameObject& ads = world.createObject("TessaryAdsManager");
        auto& manager = ads.addComponent<game::services::TessaryAdsManager>();
        manager.applySettings(
            kits::ads::loadAdSettings(dataRoot() / "ads" / "ad_settings.json", world.log())
                .settings);
    }
    world.createObject("PlayerPrefManager").addComponent<game::state::PlayerPrefManager>();
    // A full-screen advert holds the game's time and sound while it is up, in every scene.
    world.ensureSystem<game::services::AdvertPause>();
    // Each scene starts as quiet as the player left the sound.
    game::frontend::SettingPanel::restoreSound(world);
}

}  // namespace scenes
