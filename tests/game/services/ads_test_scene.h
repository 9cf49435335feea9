/*
 * Gives the advert and analytics tests a world in which a TessaryAdsManager runs against simulated
 * services. Constructing the fixture clears the static state, shortens the advert timings,
 * installs the services and registers two scenes, but builds neither. start() then builds the
 * first scene, runs one frame and hands back the manager through its static Instance. From there
 * run() moves time on in fixed steps, so a latency or a video length becomes a known number of
 * frames.
 */
#pragma once
// The smallest world the ads manager runs in: the simulated SDKs with short, known timings,
// analytics kept in memory, and a first scene holding the manager. Class-wide values are
// reset around each test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/world.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/game_controller.h"
#include "game/frontend/levels_manager.h"
#include "game/frontend/main_menu_script.h"
#include "game/frontend/selection_controller.h"
#include "game/services/lumo_custom_analytics.h"
#include "game/services/tessary_ads_manager.h"
#include "kits/ads/ad_screen.h"
#include "kits/ads/ad_settings.h"
#include "kits/ads/simulated_ads.h"
#include "kits/analytics/event_file_analytics.h"

namespace adstest {

inline std::filesystem::path sourceDir() {
    // The environment variable wins; otherwise four parent steps lead from this header's own path
    // through services, game and tests to the source root, so moving the header changes the number
    // of steps needed.
    if (const char* dir = std::getenv("SUPERHERO_SOURCE_DIR")) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

// Static members outlive a test's world, so a leftover Instance or flag would reach the next test
// in the same process. With ConsentValue at -1 the stored preference is read again on the next
// request.
inline void resetClassWide() {
    using namespace game;
    services::TessaryAdsManager::Instance.reset();
    services::LumoCustomAnalytics::ConsentValue = -1;
    frontend::MainMenu_Script::instance.reset();
    frontend::LevelsManager::instance.reset();
    frontend::SelectionController::instance.reset();
    flow::Game_Controller::instance.reset();
    flow::CareerGamePlayManager::instance.reset();
    flow::Game_Controller::pauseCheck = false;
    flow::Game_Controller::failCheck = false;
    flow::Game_Controller::completedCheck = false;
}

// A free-mode controller that can be made: the real one's behaviour is not needed here.
class LiveFreeMode : public game::flow::Game_Controller {
  public:
    void leveling() override {}
    void ClearUI(bool) override {}
    void diableStatements(bool) override {}
    void disbaleAllTargets() override {}
    void checkFlying() override {}
    void successAfter(float) override {}
    void failFunction() override {}
    void countEnemies() override {}
    void EnemyCheck() override {}
    void pauseButton() override {}
};

class AdsWorld : public testing::Test {
  protected:
    static constexpr double kLatency = 0.5;
    static constexpr double kDt = 0.1;

    AdsWorld() {
        resetClassWide();
        settings = loadSettings();
        settings.simulation.latencySeconds = kLatency;
        settings.simulation.fillRate = 1;
        settings.simulation.interstitialSeconds = 1;
        settings.simulation.videoSeconds = 1;
        settings.simulation.rewardedSeconds = 2;
        ads.emplace(kits::ads::installSimulatedAds(world, settings));
        analytics.emplace(kits::analytics::installFileAnalytics(world, {}));
        // The lambda runs when start() builds the scene, so the manager receives the settings as
        // they stand then, including changes a test made after construction.
        world.scenes().addScene("Splash", [this](engine::World& w) {
            auto& m =
                w.createObject("AdsManager").addComponent<game::services::TessaryAdsManager>();
            m.applySettings(settings);
        });
        world.scenes().addScene("MainMenu", [](engine::World&) {});
    }
    // This body runs before the members are destroyed, so the statics are cleared while the world
    // still exists.
    ~AdsWorld() override { resetClassWide(); }

    kits::ads::AdSettings loadSettings() {
        return kits::ads::loadAdSettings(sourceDir() / "data/ads/ad_settings.json", world.log())
            .settings;
    }
    // Builds the first scene and runs its first frame (the manager's start).
    game::services::TessaryAdsManager& start() {
        world.scenes().buildNow(0);
        world.frame(kDt);
        return *game::services::TessaryAdsManager::Instance;
    }
    void run(double seconds) {
        // Adding 0.1 ten times gives slightly less than 1, so without the 1e-9 margin run(1) would
        // run eleven frames instead of ten.
        for (double t = 0; t < seconds - 1e-9; t += kDt)
            world.frame(kDt);
    }
    engine::GameObject* banner(kits::ads::AdPosition p) { return kits::ads::findBanner(world, p); }
    bool bannerVisible(kits::ads::AdPosition p) {
        engine::GameObject* b = banner(p);
        return b && b->activeInHierarchy();
    }
    int coins() { return world.prefs().getInt("Coins"); }

    // Declared first, so the world is built before the services installed into it and destroyed
    // after their handles.
    engine::World world;
    kits::ads::AdSettings settings;
    std::optional<kits::ads::SimulatedAds> ads;
    std::optional<kits::analytics::FileAnalytics> analytics;
};

}  // namespace adstest
