/*
 * Turns the parsed command line into one run of the game and an exit code. Preference commands
 * branch off before a World exists; otherwise the scenario or replay is read and checked first,
 * then the World gets its store, device, ads, bindings, analytics and scenes, then come the window
 * and the recorder, and last the start scene is built. One of four loops then runs: replay,
 * scenario, windowed or headless. The order matters: a replay's starting conditions go into the
 * options before the World reads them, and a recording notes its starting state before the first
 * scene can change it.
 */
#include "app/application.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/options.h"
#include "app/prefs_command.h"
#include "app/replay_player.h"
#include "app/replay_recorder.h"
#include "app/run_loop.h"
#include "app/scenario_runner.h"
#include "app/state_digest.h"
#include "app/window_loop.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/input/virtual_controls.h"
#include "engine/platform/desktop_device.h"
#include "engine/platform/sqlite_preference_store.h"
#include "engine/render/game_window.h"
#include "engine/render/image_file.h"
#include "engine/render/renderer.h"
#include "game/frontend/quality_check.h"
#include "kits/ads/ad_settings.h"
#include "kits/ads/simulated_ads.h"
#include "kits/analytics/event_file_analytics.h"
#include "scenes/build_list.h"
#include "scenes/data_files.h"

namespace app {

namespace {

// Also the anchor for the player's bindings.json and the default events path, so --prefs moves
// those along with the store.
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
    // A failed open leaves the stream with failbit but no eofbit, which the test below catches. An
    // empty file sets failbit on `text` instead, so it passes and reaches the parser as an empty
    // string.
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

// A recording is a few hundred bytes a second; anything this large is not one.
constexpr std::uintmax_t kLargestReplay = 256u << 20;

// Reads the replay and checks it was made by this build on this data; one line otherwise.
std::optional<ParsedReplay> loadReplay(const std::string& path) {
    const std::string shown = engine::clipped(path, 200);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // On an error file_size returns the largest uintmax_t, which is over the limit too, so the
    // message has to be chosen by `ec` and not by the size.
    if (ec || size > kLargestReplay) {
        std::cerr << "superhero: " << shown
                  << (ec ? " cannot be read" : " is too large to be a replay") << "\n";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        std::cerr << "superhero: cannot read replay " << shown << "\n";
        return std::nullopt;
    }
    ParsedReplay replay = parseReplay(text.str());
    if (!replay.ok()) {
        std::cerr << "superhero: " << shown
                  << " is not a usable replay: " << engine::clipped(replay.error, 300) << "\n";
        return std::nullopt;
    }
    // Compared before the data, so the fingerprint of the data directory is worked out only for a
    // replay of the right build.
    if (replay.start.build != SUPERHERO_VERSION) {
        std::cerr << "superhero: " << shown << " was recorded by superhero "
                  << engine::clipped(replay.start.build, 40) << ", this is " << SUPERHERO_VERSION
                  << "; it would not play the same\n";
        return std::nullopt;
    }
    // startOf() stores the result of this same function, so a change to how the fingerprint is
    // made turns away recordings made before it.
    if (replay.start.dataHash != dataFingerprint(scenes::dataRoot())) {
        std::cerr << "superhero: " << shown
                  << " was recorded with other game data (data/ has changed since); it would not "
                     "play the same\n";
        return std::nullopt;
    }
    return replay;
}

// Takes the snapshot a replay needs to begin from the same state. Call it once the store, device
// and bindings are in place and before the start scene is built; later, the preferences could
// already hold the run's own changes.
ReplayStart startOf(engine::World& world, const Options& o, int startScene) {
    ReplayStart s;
    s.build = SUPERHERO_VERSION;
    s.dataHash = dataFingerprint(scenes::dataRoot());
    s.seed = o.seed;
    // The name is stored, not the index, and run() looks it up again on replay.
    s.scene = world.scenes().sceneName(startScene);
    s.frameTime = o.fixedDt;
    s.screenWidth = world.device().screenWidth();
    s.screenHeight = world.device().screenHeight();
    s.touchScreen = world.ensureSystem<engine::input::Input>().touchScreen();
    s.offline = o.offline;
    // The device's answer, not `o.today`, which is empty when no --today was given; the replay is
    // then pinned to the date the recording saw.
    s.today = world.device().today();
    // Narrowed to float just as run() does for QualityCheck, so the recorded number is the one the
    // game was given.
    s.reportedFrameTime = static_cast<float>(o.reportFrameTime);
    s.prefs = world.prefs().entries();
    s.bindings = world.ensureSystem<engine::input::Input>().bindings().toJson();
    return s;
}

int runPrefs(const Options& o) {
    // The command speaks for itself in one line; the log is only read back here.
    engine::Log log(engine::Log::Options{false, o.logFile, o.verbose});
    std::string refusal;
    auto store = engine::platform::openPreferenceStore(prefsPathOf(o), &log, &refusal);
    // A store that is not persistent would take a change and lose it at exit, so the command stops
    // with 2 before doing anything, even for a plain list.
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

// Exits with 2 for an unusable scenario, replay, scene name or recording file, and with
// kNoWindowExitCode when the window can't be opened; after that the loop that ran decides the
// code.
int run(int argc, char** argv) {
    ParseResult parsed = parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    Options o = *parsed.options;
    // Comes before the scenario and replay are loaded, so a preference command ignores those
    // options.
    if (o.prefsAction != PrefsAction::None) return runPrefs(o);
    std::optional<ParsedScenario> scenario;
    if (!o.scenario.empty()) {
        scenario = loadScenario(o.scenario);
        if (!scenario) return 2;
    }
    std::optional<ParsedReplay> replay;
    if (!o.replay.empty()) {
        replay = loadReplay(o.replay);
        if (!replay) return 2;
        // The recording's own starting conditions, whatever this command line said.
        o.seed = replay->start.seed;
        // These must land in `o` before the World takes its seed and the device its date. The
        // command line refuses the matching options next to --replay, so what gets replaced here
        // are defaults.
        o.scene = replay->start.scene;
        o.fixedDt = replay->start.frameTime;
        o.offline = replay->start.offline;
        o.today = replay->start.today;
        o.reportFrameTime = replay->start.reportedFrameTime;
    }

    engine::WorldOptions wo;
    wo.seed = o.seed;
    wo.headless = o.headless;
    wo.log = engine::Log::Options{true, o.logFile, o.verbose};
    engine::World world(wo);
    if (replay && o.prefsPath.empty()) {
        // A replay never touches the player's own store unless told to.
        world.setPrefs(std::make_unique<engine::MemoryPreferenceStore>());
    } else {
        world.setPrefs(engine::platform::openPreferenceStore(prefsPathOf(o), &world.log()));
    }
    if (replay) {
        // A store named with --prefs is emptied too: leftover keys could steer the run away from
        // the recording. Its earlier contents are gone after this.
        world.prefs().deleteAll();
        for (const auto& [key, value] : replay->start.prefs)
            world.prefs().setInt(key, value);
    }
    // Set up fully before the move below, which leaves this pointer null. An empty `o.today`
    // leaves the device on its local clock.
    auto device = std::make_unique<engine::platform::DesktopDevice>();
    device->setOffline(o.offline);
    device->setToday(o.today);
    if (replay)
        device->setResolution(replay->start.screenWidth, replay->start.screenHeight,
                              device->fullScreen());
    world.setDevice(std::move(device));
    // A static member, so it holds for the whole process and not just for this World.
    game::frontend::QualityCheck::reportedFrameTime = static_cast<float>(o.reportFrameTime);
    // The desktop's ad networks are simulated; analytics go to an events file.
    kits::ads::installSimulatedAds(
        world,
        kits::ads::loadAdSettings(scenes::dataRoot() / "ads" / "ad_settings.json", world.log())
            .settings);
    // The shipped bindings, and the player's own beside the preference store (a replay brings
    // those it was recorded with); a bad entry is one line and keeps its default.
    auto& bindingsInput = world.ensureSystem<engine::input::Input>();
    const auto shippedBindings = scenes::dataRoot() / "input" / "bindings.json";
    if (!replay) {
        bindingsInput.loadBindings(shippedBindings, prefsPathOf(o).parent_path() / "bindings.json");
    } else {
        // No player file is named here, so the bindings of whoever plays the replay back can't
        // leak in. The recorded ones are then read with the shipped set passed along as the
        // current bindings, which is why the load comes first.
        bindingsInput.loadBindings(shippedBindings, {});
        if (!replay->start.bindings.empty())
            bindingsInput.setBindings(engine::input::Bindings::fromJson(replay->start.bindings,
                                                                        "the replay's bindings",
                                                                        bindingsInput.bindings())
                                          .bindings);
    }
    // A replay's events stay in memory unless a file is named.
    kits::analytics::installFileAnalytics(
        world, !o.events.empty() ? std::filesystem::path(o.events)
               : replay          ? std::filesystem::path()
                                 : kits::analytics::defaultEventsPath(prefsPathOf(o)));

    // Must come before the lookup below, which searches the scenes registered here. Without a
    // scene name the run starts at index 0.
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
    auto& input = world.ensureSystem<engine::input::Input>();
    std::unique_ptr<ReplayRecorder> recorder;
    if (replay || !o.record.empty()) {
        // The input kits exist from the first frame in both runs, whoever asks for them first.
        world.ensureSystem<engine::input::VirtualControls>();
        world.ensureSystem<engine::input::TouchControls>();
    }
    if (replay) {
        // The recorded setting replaces this machine's own, and the devices are muted so that real
        // keys and mouse moves don't mix with the recorded ones.
        input.setTouchScreen(replay->start.touchScreen);
        input.setDevicesMuted(true);
    }
    if (!o.record.empty()) {
        std::string error;
        // Opened before the start scene is built, so the snapshot holds the untouched state and a
        // file that can't be written stops the run before any play.
        recorder = ReplayRecorder::open(o.record, world, startOf(world, o, start), &error);
        if (!recorder) {
            std::cerr << "superhero: " << engine::clipped(error, 300) << "\n";
            return 2;
        }
    }
    installInterruptHandlers();
    world.scenes().buildNow(start);
    int code = 0;
    if (replay) {
        code = runReplay(world, window.get(), *replay, o, std::cout, std::cerr);
    } else if (scenario) {
        // Window events are pumped first so that a finger pushed by the scenario can reach the
        // frame that follows. The step is the fixed frame time with or without a window.
        auto advance = [&] {
            if (window) window->pumpEvents();
            world.frame(o.fixedDt);
        };
        // Stays empty in a headless run, where there is no renderer to capture from.
        std::function<bool(const std::string&)> screenshot;
        if (window)
            screenshot = [&](const std::string& file) {
                // The request has to precede the frame and the pickup has to follow it, so each
                // screenshot moves the scenario on by one frame. A missing picture or a failed
                // write gives false.
                window->renderer().captureNextFrame();
                advance();
                auto picture = window->renderer().takeCapture();
                return picture && engine::render::writePng(file, *picture);
            };
        ScenarioRunner runner(world, o.fixedDt, advance, screenshot);
        // Null when the run isn't recorded.
        runner.setRecorder(recorder.get());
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
        std::function<void(double)> beforeFrame;
        // Scenario and headless runs step by `o.fixedDt`, which the recording's start already
        // holds; the windowed loop passes on its own dt instead.
        if (recorder) beforeFrame = [&](double dt) { recorder->frameTime(dt); };
        code = runWindowed(world, *window, o, beforeFrame);
    } else {
        // Leaves `code` at 0. Either limit may be empty.
        runHeadless(world, o.fixedDt, {o.frames, o.seconds});
    }
    if (recorder) {
        std::string error;
        // Must run while the World is still alive. A failure here turns a 0 into 1 but leaves
        // another code alone, so a failed scenario is still reported as such.
        if (!recorder->finish(&error)) {
            std::cerr << "superhero: " << error << "\n";
            if (code == 0) code = 1;
        } else {
            world.log().info("Replay recorded to {}", o.record);
        }
    }
    world.prefs().idle();
    return code;
}

}  // namespace app
