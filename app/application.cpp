#include "app/application.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/options.h"
#include "app/prefs_command.h"
#include "app/run_loop.h"
#include "app/scenario_runner.h"
#include "app/window_loop.h"
#include "engine/core/world.h"
#include "engine/platform/desktop_device.h"
#include "engine/platform/sqlite_preference_store.h"
#include "engine/render/game_window.h"
#include "engine/render/image_file.h"
#include "engine/render/renderer.h"
#include "kits/ads/ad_settings.h"
#include "kits/ads/simulated_ads.h"
#include "kits/analytics/event_file_analytics.h"
#include "scenes/build_list.h"
#include "scenes/data_files.h"

namespace app {

namespace {

std::filesystem::path prefsPathOf(const Options& o) {
    return o.prefsPath.empty() ? engine::platform::defaultPreferencePath()
                               : std::filesystem::path(o.prefsPath);
}

std::string sceneListOf(const engine::World& world) {
    std::string names;
    for (int i = 0; i < world.scenes().sceneCount(); ++i)
        names += (i ? ", " : "") + world.scenes().sceneName(i);
    return names;
}

// Reads and checks the scenario before the game starts, so a malformed one costs nothing.
std::optional<ParsedScenario> loadScenario(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        std::cerr << "superhero: cannot read scenario " << path << "\n";
        return std::nullopt;
    }
    ParsedScenario parsed = parseScenario(text.str());
    if (!parsed.ok()) {
        std::cerr << "superhero: " << path << " " << parsed.error << "\n";
        return std::nullopt;
    }
    return parsed;
}

int runPrefs(const Options& o) {
    engine::Log log(engine::Log::Options{true, {}});
    auto store = engine::platform::openPreferenceStore(prefsPathOf(o), &log);
    const int code = runPrefsCommand(o, *store, std::cout, std::cerr);
    store->idle();
    return code;
}

}  // namespace

int run(int argc, char** argv) {
    ParseResult parsed = parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const Options& o = *parsed.options;
    if (o.prefsAction != PrefsAction::None) return runPrefs(o);
    std::optional<ParsedScenario> scenario;
    if (!o.scenario.empty()) {
        scenario = loadScenario(o.scenario);
        if (!scenario) return 2;
    }

    engine::WorldOptions wo;
    wo.seed = o.seed;
    wo.headless = o.headless;
    wo.log = engine::Log::Options{true, o.logFile};
    engine::World world(wo);
    world.setPrefs(engine::platform::openPreferenceStore(prefsPathOf(o), &world.log()));
    auto device = std::make_unique<engine::platform::DesktopDevice>();
    device->setOffline(o.offline);
    device->setToday(o.today);
    world.setDevice(std::move(device));
    // The desktop's ad networks are simulated; analytics go to an events file.
    kits::ads::installSimulatedAds(
        world,
        kits::ads::loadAdSettings(scenes::dataRoot() / "ads" / "ad_settings.json", world.log())
            .settings);
    kits::analytics::installFileAnalytics(
        world, o.events.empty() ? kits::analytics::defaultEventsPath(prefsPathOf(o))
                                : std::filesystem::path(o.events));

    scenes::addBuildScenes(world);
    const int start = o.scene.empty() ? 0 : world.scenes().buildIndexOf(o.scene);
    if (start < 0) {
        std::cerr << "superhero: unknown scene '" << o.scene << "' (the build has "
                  << sceneListOf(world) << ")\n";
        return 2;
    }
    // Made after the world and gone before it; opened before the scene, so no display
    // costs nothing.
    std::unique_ptr<engine::render::GameWindow> window;
    if (!o.headless) {
        window = openGameWindow(world, o);
        if (!window) return kNoWindowExitCode;
    }
    installInterruptHandlers();
    world.scenes().buildNow(start);
    int code = 0;
    if (scenario) {
        auto advance = [&] {
            if (window) window->pumpEvents();
            world.frame(o.fixedDt);
        };
        std::function<bool(const std::string&)> screenshot;
        if (window)
            screenshot = [&](const std::string& file) {
                window->renderer().captureNextFrame();
                advance();
                auto picture = window->renderer().takeCapture();
                return picture && engine::render::writePng(file, *picture);
            };
        ScenarioRunner runner(world, o.fixedDt, advance, screenshot);
        code = runner.run(*scenario, std::cout).ok() ? 0 : 1;
    } else if (window) {
        code = runWindowed(world, *window, o);
    } else {
        runHeadless(world, o.fixedDt, {o.frames, o.seconds});
    }
    world.prefs().idle();
    return code;
}

}  // namespace app
