#include "app/application.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/options.h"
#include "app/prefs_command.h"
#include "app/run_loop.h"
#include "app/scenario_runner.h"
#include "app/window_loop.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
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
        std::cerr << "superhero: cannot read scenario " << engine::clipped(path, 200) << "\n";
        return std::nullopt;
    }
    ParsedScenario parsed = parseScenario(text.str());
    if (!parsed.ok()) {
        // The error quotes the bad line, which may be anything.
        std::cerr << "superhero: " << engine::clipped(path, 200) << " "
                  << engine::clipped(parsed.error, 300) << "\n";
        return std::nullopt;
    }
    return parsed;
}

int runPrefs(const Options& o) {
    // The command speaks for itself in one line; the log is only read back here.
    engine::Log log(engine::Log::Options{false, o.logFile, o.verbose});
    std::string refusal;
    auto store = engine::platform::openPreferenceStore(prefsPathOf(o), &log, &refusal);
    if (!store->persistent()) {
        std::cerr << "superhero: " << engine::clipped(refusal, 400) << "; nothing was done\n";
        return 2;
    }
    // A damaged file set aside on the way in is worth knowing about.
    for (const std::string& line : log.lines())
        std::cerr << "superhero: " << line << "\n";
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
    wo.log = engine::Log::Options{true, o.logFile, o.verbose};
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
    // The shipped bindings; a bad entry in them is one line and keeps its built-in default.
    world.ensureSystem<engine::input::Input>().loadBindings(
        scenes::dataRoot() / "input" / "bindings.json", {});
    kits::analytics::installFileAnalytics(
        world, o.events.empty() ? kits::analytics::defaultEventsPath(prefsPathOf(o))
                                : std::filesystem::path(o.events));

    scenes::addBuildScenes(world);
    const int start = o.scene.empty() ? 0 : world.scenes().buildIndexOf(o.scene);
    if (start < 0) {
        std::cerr << "superhero: unknown scene '" << engine::clipped(o.scene, 60)
                  << "' (the build has " << sceneListOf(world) << ")\n";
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
        if (window)
            runner.setTouchInjector([&](TouchPhase phase, std::int64_t finger, engine::Vec2 at) {
                using F = engine::render::GameWindow::FingerPhase;
                window->pushFinger(phase == TouchPhase::Down ? F::Down
                                   : phase == TouchPhase::Up ? F::Up
                                                             : F::Move,
                                   finger, at);
            });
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
