// The CPU cost of people's skins: bending the person every character wears to a rig's pose,
// per person, as the renderer does once per view for each one in sight. Thirty people on
// screen is a busy street; the goal is all of them inside a millisecond.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/allocation_counter.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/assets/gltf_loader.h"
#include "engine/assets/humanoid_skin.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

std::filesystem::path personFile() {
    if (const char* root = std::getenv("SUPERHERO_SOURCE_DIR"))
        return std::filesystem::path(root) / "data/assets/characters/person.glb";
    return std::filesystem::path(__FILE__).parent_path() / "../data/assets/characters/person.glb";
}

void BM_BendPeople(benchmark::State& state) {
    std::string error;
    const assets::ModelPtr model = assets::loadGltf(personFile(), &error);
    const render::SkinnedBodyPtr body = model ? assets::humanoidSkin(*model, &error) : nullptr;
    if (!body) {
        state.SkipWithError(error.c_str());
        return;
    }
    World world;
    auto& rig = world.createObject("Person").addComponent<anim::HumanoidRig>();
    rig.evaluate();
    std::array<float, anim::kBoneCount> girth;
    girth.fill(1.0f);
    std::array<Mat4, anim::kBoneCount> matrices;
    std::vector<render::Vertex> bent;
    std::size_t vertices = 0;
    for (const auto& part : body->parts)
        vertices += part.mesh->vertices().size();
    const auto people = static_cast<int>(state.range(0));
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        for (int p = 0; p < people; ++p) {
            render::skinMatrices(*body, rig.bones(), rig.scale(), girth, matrices);
            for (const auto& part : body->parts) {
                render::bendPart(part, matrices, bent);
                benchmark::DoNotOptimize(bent.data());
            }
        }
    }
    // The first bend grows the scratch array; every later one must reuse it.
    state.counters["allocations"] = static_cast<double>(bench::allocationCount() - before);
    state.counters["vertices_per_person"] = static_cast<double>(vertices);
    state.counters["people_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * people, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BendPeople)->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
