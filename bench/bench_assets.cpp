// Asset load time: reading the vehicle models from their .glb files (what the career scene
// pays the first time it is built in a process), and dressing one more car from the cache
// (what every later car of the same kind costs).
//
// Run: build/bench/bench_assets

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/assets/asset_cache.h"
#include "engine/assets/gltf_loader.h"
#include "engine/core/world.h"
#include "kits/vehicle/vehicle_builders.h"

namespace {

using namespace engine;

std::filesystem::path vehicles() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "data/assets/vehicles";
}

void BM_ReadPoliceCar(benchmark::State& state) {
    const auto file = vehicles() / "police_car.glb";
    for (auto _ : state) {
        auto model = assets::loadGltf(file);
        if (!model) state.SkipWithError("police_car.glb did not load");
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_ReadPoliceCar)->Unit(benchmark::kMillisecond);

void BM_ReadEveryVehicle(benchmark::State& state) {
    for (auto _ : state)
        for (const char* name :
             {"police_car.glb", "saloon.glb", "hatchback.glb", "van.glb", "bike.glb"})
            benchmark::DoNotOptimize(assets::loadGltf(vehicles() / name));
}
BENCHMARK(BM_ReadEveryVehicle)->Unit(benchmark::kMillisecond);

// A traffic car built and dressed from the cached model, then removed.
void BM_DressCarFromCache(benchmark::State& state) {
    World world;
    kits::vehicle::VehicleBuild b;
    b.look = vehicles() / "saloon.glb";
    assets::AssetCache::shared().find(b.look, world.log());
    for (auto _ : state) {
        GameObject& car = world.createObject("Car");
        kits::vehicle::buildCar(car, b);
        world.destroy(car);
        world.frame(1.0 / 60);
    }
}
BENCHMARK(BM_DressCarFromCache)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
