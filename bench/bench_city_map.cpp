// The shared city's load cost, as a gameplay scene pays it: building the map's objects, and
// its walkers' navigation mesh (one thread: the CPU it costs; the game's threads: the wait).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"
#include "scenes/city/city_map.h"
#include "scenes/data_files.h"

namespace {

using namespace engine;

// The source tree's data unless SUPERHERO_SOURCE_DIR names another tree.
void useSourceData() {
    if (const char* root = std::getenv("SUPERHERO_SOURCE_DIR"))
        scenes::setDataRoot(std::filesystem::path(root) / "data");
}

void BM_CityBuild(benchmark::State& state) {
    useSourceData();
    int objects = 0;
    for (auto _ : state) {
        World world;
        const scenes::CityMap map = scenes::buildSharedCity(world);
        objects = map.pathNodeCount;
        benchmark::DoNotOptimize(map.root.get());
    }
    state.counters["path_nodes"] = objects;
}
BENCHMARK(BM_CityBuild)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CityNavigationBuild(benchmark::State& state) {
    useSourceData();
    int polygons = 0;
    int tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        scenes::buildSharedCity(world);
        auto& nav = world.ensureSystem<nav::NavigationWorld>();
        nav::NavigationSettings settings = nav.settings();
        settings.mesh.threads = static_cast<int>(state.range(0));
        nav.setSettings(settings);
        state.ResumeTiming();
        if (!nav.build(world)) {
            state.SkipWithError("the city's navigation did not build");
            return;
        }
        polygons = nav.mesh()->polygonCount();
        tiles = nav.mesh()->tileCount();
    }
    state.counters["polygons"] = polygons;
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_CityNavigationBuild)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
