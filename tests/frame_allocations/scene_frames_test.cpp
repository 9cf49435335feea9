// Every real scene, once settled, runs its frames without touching the heap: headless as the
// scenarios run it, and in a window as a player sees it (the GL driver's own allocations are
// not made through operator new, so they are not counted).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/platform/sqlite_preference_store.h"
#include "engine/render/game_window.h"
#include "game/world/create_ai.h"
#include "kits/ads/ad_settings.h"
#include "kits/ads/simulated_ads.h"
#include "kits/analytics/event_file_analytics.h"
#include "kits/vehicle/distance_despawner.h"
#include "scenes/build_list.h"
#include "scenes/data_files.h"

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kWarmUpFrames = 180;
constexpr int kCountedFrames = 600;

// The world as the game makes it: the real store, simulated ads, analytics to a file.
class GameWorld {
  public:
    GameWorld(const std::filesystem::path& dir, bool headless) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::WorldOptions wo;
        wo.headless = headless;
        world = std::make_unique<engine::World>(wo);
        world->setPrefs(engine::platform::openPreferenceStore(dir / "prefs.sqlite", &world->log()));
        kits::ads::installSimulatedAds(
            *world,
            kits::ads::loadAdSettings(scenes::dataRoot() / "ads" / "ad_settings.json", world->log())
                .settings);
        kits::analytics::installFileAnalytics(*world, dir / "events.jsonl");
        scenes::addBuildScenes(*world);
    }
    ~GameWorld() {
        window.reset();
        world->prefs().idle();
    }

    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::render::GameWindow> window;
};

// Making and clearing whole cars and walkers takes and gives memory by nature; the frames
// counted are those of a street that keeps the people and traffic it has.
void holdStreetPopulation(engine::World& world) {
    for (game::world::CreateAI* spawner : world.findComponents<game::world::CreateAI>(true)) {
        spawner->createVehicles = false;
        spawner->createHumans = false;
    }
    for (kits::vehicle::DistanceDespawner* d :
         world.findComponents<kits::vehicle::DistanceDespawner>(true))
        d->setEnabled(false);
}

struct Offence {
    int frame = 0;
    std::uint64_t allocations = 0;
};

// Runs the counted frames; the record of offences is sized up front so keeping it costs no
// allocation of its own.
class FrameRecord {
  public:
    template <class Step>
    void run(Step&& step) {
        for (int i = 0; i < kCountedFrames; ++i) {
            const std::uint64_t before = bench::allocationCount();
            step();
            const std::uint64_t made = bench::allocationCount() - before;
            if (made == 0) continue;
            total += made;
            ++frames;
            if (kept < offences.size()) offences[kept++] = {i, made};
        }
    }
    std::string describe() const {
        std::string out = std::to_string(frames) + " of " + std::to_string(kCountedFrames) +
                          " frames allocated, " + std::to_string(total) + " in all; first at";
        for (std::size_t i = 0; i < kept; ++i)
            out += " frame " + std::to_string(offences[i].frame) + " (" +
                   std::to_string(offences[i].allocations) + ")";
        return out;
    }
    int frames = 0;
    std::uint64_t total = 0;

  private:
    std::array<Offence, 8> offences{};
    std::size_t kept = 0;
};

std::filesystem::path workDir(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("superhero_frame_allocations_" + name);
}

class SceneFrames : public testing::TestWithParam<const char*> {};

TEST_P(SceneFrames, SettledHeadlessFramesAllocateNothing) {
    const std::string scene = GetParam();
    GameWorld game(workDir(scene + "_headless"), true);
    const int index = game.world->scenes().buildIndexOf(scene);
    ASSERT_GE(index, 0) << scene;
    const std::uint64_t beforeBuild = bench::allocationCount();
    game.world->scenes().buildNow(index);
    // Building a scene allocates plenty: seeing it proves the count is live.
    ASSERT_GT(bench::allocationCount(), beforeBuild + 100) << "allocations are not being counted";
    for (int i = 0; i < kWarmUpFrames; ++i)
        game.world->frame(kFrameTime);
    ASSERT_EQ(game.world->scenes().currentName(), scene) << "the scene moved on by itself";
    holdStreetPopulation(*game.world);
    for (int i = 0; i < kWarmUpFrames; ++i)
        game.world->frame(kFrameTime);

    FrameRecord record;
    record.run([&] { game.world->frame(kFrameTime); });
    EXPECT_EQ(record.frames, 0) << scene << ": " << record.describe();
}

TEST_P(SceneFrames, SettledWindowFramesAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
    // Drawn unoptimised under the sanitizers, the city's window frames take minutes; the
    // optimised build counts them, and the window scenarios run these paths here.
    GTEST_SKIP() << "window frames are counted in the optimised build";
#endif
    const std::string scene = GetParam();
    GameWorld game(workDir(scene + "_window"), false);
    game.world->device().setResolution(640, 360, false);
    engine::render::WindowOptions o;
    o.title = "frame allocations";
    o.vsync = false;
    o.allowOffscreen = true;
    std::string error;
    game.window = engine::render::GameWindow::open(*game.world, o, &error);
    if (!game.window && error.starts_with("cannot start video"))
        GTEST_SKIP() << "SDL video cannot start here: " << error;
    ASSERT_TRUE(game.window) << error;
    const int index = game.world->scenes().buildIndexOf(scene);
    ASSERT_GE(index, 0) << scene;
    game.world->scenes().buildNow(index);
    auto frame = [&] {
        game.window->pumpEvents();
        game.world->frame(kFrameTime);
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    ASSERT_EQ(game.world->scenes().currentName(), scene) << "the scene moved on by itself";
    holdStreetPopulation(*game.world);
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();

    FrameRecord record;
    record.run(frame);
    EXPECT_EQ(record.frames, 0) << scene << ": " << record.describe();
}

// The splash moves on to the menu by itself, so it has no settled frames of its own.
INSTANTIATE_TEST_SUITE_P(RealScenes, SceneFrames,
                         testing::Values("MainMenu", "LevelSelection", "CareerMode", "FreeMode"));

}  // namespace
