#include "app/application.h"

#include <iostream>

#include "app/options.h"
#include "app/prefs_command.h"
#include "app/run_loop.h"
#include "engine/core/world.h"
#include "engine/platform/desktop_device.h"
#include "engine/platform/sqlite_preference_store.h"
#include "scenes/build_list.h"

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

    engine::WorldOptions wo;
    wo.seed = o.seed;
    wo.headless = true;  // the window arrives with the renderer
    wo.log = engine::Log::Options{true, o.logFile};
    engine::World world(wo);
    world.setPrefs(engine::platform::openPreferenceStore(prefsPathOf(o), &world.log()));
    auto device = std::make_unique<engine::platform::DesktopDevice>();
    device->setOffline(o.offline);
    world.setDevice(std::move(device));

    scenes::addBuildScenes(world);
    const int start = o.scene.empty() ? 0 : world.scenes().buildIndexOf(o.scene);
    if (start < 0) {
        std::cerr << "superhero: unknown scene '" << o.scene << "' (the build has "
                  << sceneListOf(world) << ")\n";
        return 2;
    }
    installInterruptHandlers();
    world.scenes().buildNow(start);
    runHeadless(world, o.fixedDt, {o.frames, o.seconds});
    world.prefs().idle();
    return 0;
}

}  // namespace app
