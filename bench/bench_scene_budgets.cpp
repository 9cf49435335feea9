// What each scene of the build asks of the GPU, as a player first sees it: draw calls (the
// interface's apart), triangles, skinned people and the texture memory its surfaces and the
// sun's shadow map hold, with the frame time beside them. The budgets for a mid-range phone
// are in the counters' names' units: under 300 draw calls, 300k triangles, 64 MiB of
// textures per scene. Under Xvfb the GL is Mesa's software rasteriser, so frame times are a
// floor for any GPU; the counts do not depend on it.
//
// Run: xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_scene_budgets

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>

#include "bench/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/desktop_device.h"
#include "engine/platform/sqlite_preference_store.h"
#include "engine/render/game_window.h"
#include "engine/render/interface_font.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"
#include "engine/render/rig_renderer.h"
#include "kits/ads/simulated_ads.h"
#include "kits/analytics/event_file_analytics.h"
#include "scenes/build_list.h"
#include "scenes/data_files.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "bench_scene_budgets-XXXXXX").string();
        mDir = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(mDir, ec);
    }
    const fs::path& dir() const { return mDir; }

  private:
    fs::path mDir;
};

// Bytes of every distinct texture the scene's surfaces use, a third more for the mipmaps.
double textureBytes(const render::RenderScene& scene) {
    std::unordered_set<const render::Texture*> seen;
    double bytes = 0;
    for (const render::MeshRenderer* r : scene.renderers()) {
        const auto& m = r->sharedMaterial();
        if (!m || !m->texture || !seen.insert(m->texture.get()).second) continue;
        const render::Image& img = m->texture->image();
        bytes += static_cast<double>(img.width) * img.height * 4 * 4 / 3;
    }
    return bytes;
}

void sceneBudget(benchmark::State& state, const char* sceneName) {
    TempFolder temp;
    WorldOptions wo;
    wo.headless = false;
    World world(wo);
    world.setPrefs(platform::openPreferenceStore(temp.dir() / "prefs.sqlite", &world.log()));
    world.prefs().setInt("Consent", 1);
    world.setDevice(std::make_unique<platform::DesktopDevice>());
    kits::ads::installSimulatedAds(
        world,
        kits::ads::loadAdSettings(scenes::dataRoot() / "ads" / "ad_settings.json", world.log())
            .settings);
    world.ensureSystem<input::Input>().loadBindings(scenes::dataRoot() / "input" / "bindings.json",
                                                    {});
    kits::analytics::installFileAnalytics(world, temp.dir() / "events.jsonl");
    scenes::addBuildScenes(world);
    render::setInterfaceFontFile(scenes::dataRoot() / "fonts" / "DejaVuSans.ttf");
    render::WindowOptions o;
    o.title = "scene budgets";
    o.vsync = false;
    o.allowOffscreen = true;
    std::string error;
    auto window = render::GameWindow::open(world, o, &error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    world.scenes().buildNow(world.scenes().buildIndexOf(sceneName));
    // The scene settles: its first frames load, place and start what it shows.
    for (int i = 0; i < 90; ++i) {
        window->pumpEvents();
        world.frame(1.0 / 60);
    }
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        window->pumpEvents();
        world.frame(1.0 / 60);
    }
    const double allocations = static_cast<double>(bench::allocationCount() - before);
    const render::FrameStats& s = window->renderer().lastFrame();
    const auto* scene = world.system<render::RenderScene>();
    int people = 0;
    for (const render::RigRenderer* rig : scene->rigs())
        people += rig->skin ? 1 : 0;
    state.counters["draw_calls"] = s.drawCalls - s.uiDrawCalls;
    state.counters["ui_draw_calls"] = s.uiDrawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["skinned_people"] = people;
    state.counters["allocations_per_frame"] =
        allocations /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // The shadow map: one 1024-square 24-bit depth texture (counted as four bytes a texel).
    const double shadowBytes = scene->settings().shadows ? 1024.0 * 1024 * 4 : 0;
    state.counters["texture_MiB"] = (textureBytes(*scene) + shadowBytes) / (1024.0 * 1024);
}

BENCHMARK_CAPTURE(sceneBudget, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(sceneBudget, CareerMode, "CareerMode")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(sceneBudget, FreeMode, "FreeMode")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
