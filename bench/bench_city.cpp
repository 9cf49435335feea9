// Frame cost of free roam at its busiest, headless: the real FreeMode scene (the city, the
// hero, the HUD and the missions' start points) with 40 traffic vehicles driving its streets,
// 60 crowd walkers on its pavements, 10 street fighters and 20 trigger volumes. The spawner
// fills the streets up to those limits first, as it does in play. The same run times the raw
// library floor of that very world each frame: the Bullet step and the DetourCrowd update it
// holds, and a bare ImGui frame drawing as many rectangles and texts as the HUD has nodes.
// Reported: frame median and 99th percentile beside the floor's, their ratios, and heap
// allocations per frame.
//
// Run: build/bench/bench_city
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/nav/detour_types.h"
#include "engine/nav/navigation_world.h"
#include "engine/nav/navigation_world_impl.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/ui/ui_system.h"
#include "game/world/create_ai.h"
#include "kits/vehicle/traffic_manager.h"
#include "scenes/build_list.h"
#include "scenes/characters/fighter_builders.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFrame = 0.02;  // one physics step a frame, as the raw step takes
constexpr int kVehicles = 40;
constexpr int kWalkers = 60;
constexpr int kFighters = 10;
constexpr int kTriggers = 20;
constexpr double kFillSeconds = 150;

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1,
                      static_cast<std::size_t>(q * static_cast<double>(v.size() - 1)))];
}

double since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The streets filled to the limits: the scene's own spawner, made quick, does the work.
void fillStreets(World& world) {
    auto* tm = kits::vehicle::TrafficManager::instance.get();
    auto* spawner = world.findComponent<game::world::CreateAI>();
    if (!tm || !spawner) return;
    tm->vehicleLimit = kVehicles;
    tm->walkerLimit = kWalkers;
    spawner->InstantiateTime = 0.1f;
    for (double t = 0; t < kFillSeconds; t += kFrame) {
        world.frame(kFrame);
        if (tm->liveVehicles >= kVehicles && tm->liveWalkers >= kWalkers) break;
    }
    // The ring the spawner uses holds only so many free nodes round a hero who stands still;
    // the rest go on free nodes nearer in, as if they had driven there.
    auto* physicsWorld = world.system<physics::PhysicsWorld>();
    const Vec3 at = spawner->transform().position();
    for (physics::Collider* node : physicsWorld->overlapSphere(at, 140, spawner->nodeMask)) {
        if (tm->liveVehicles >= kVehicles) break;
        if (glm::distance(node->transform().position(), at) > 30)
            spawner->InstantiateVehicle(*node);
    }
}

void addFightersAndTriggers(World& world) {
    const GameObject* hero = world.findWithTag("Player");
    const Vec3 at = hero ? hero->transform().position() : Vec3(0);
    for (int i = 0; i < kFighters; ++i) {
        GameObject& o = world.createObject("Fighter" + std::to_string(i));
        o.setTag(i % 2 ? "Enemy" : "Zombie");
        const float a = static_cast<float>(i) * 2 * kPi / kFighters;
        o.transform().setPosition(at + Vec3(std::cos(a), 0, std::sin(a)) * 30.0f);
        scenes::characters::FighterSettings s;
        s.chaseRadius = 4;  // they stand their ground until the hero comes near
        scenes::characters::buildEnemyFighter(world, o, s);
    }
    for (int i = 0; i < kTriggers; ++i) {
        GameObject& o = world.createObject("Trigger" + std::to_string(i));
        o.transform().setPosition(
            at + Vec3(static_cast<float>(i % 5) * 12 - 24, 1, static_cast<float>(i / 5) * 12 + 15));
        auto& box = o.addComponent<physics::BoxCollider>();
        box.setSize({4, 2, 4});
        box.setTrigger(true);
    }
}

// A bare ImGui frame with the HUD's node count in rectangles and labels, no GL behind it.
class RawInterface {
  public:
    RawInterface() {
        mContext = ImGui::CreateContext();
        ImGui::SetCurrentContext(mContext);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 720);
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~RawInterface() { ImGui::DestroyContext(mContext); }
    RawInterface(const RawInterface&) = delete;
    RawInterface& operator=(const RawInterface&) = delete;

    void frame(int nodes, float dt) {
        ImGui::SetCurrentContext(mContext);
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = dt;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("##hud", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                         ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings);
        ImDrawList* list = ImGui::GetWindowDrawList();
        for (int i = 0; i < nodes; ++i) {
            const float x = static_cast<float>(i % 10) * 120, y = static_cast<float>(i / 10) * 60;
            list->AddRectFilled(ImVec2(x, y), ImVec2(x + 100, y + 40), 0x80303040u, 6);
            list->AddText(ImVec2(x + 8, y + 10), 0xffffffffu, "SPRINT");
        }
        ImGui::End();
        ImGui::Render();
    }

  private:
    ImGuiContext* mContext = nullptr;
};

void BM_FreeRoamCityFrame(benchmark::State& state) {
    World world;
    scenes::addBuildScenes(world);
    world.prefs().setInt("CareerMode", 0);
    world.scenes().buildNow(world.scenes().buildIndexOf("FreeMode"));
    world.frame(kFrame);
    addFightersAndTriggers(world);
    fillStreets(world);
    const auto* books = kits::vehicle::TrafficManager::instance.get();
    const int filledVehicles = books ? books->liveVehicles : 0;
    // Settle: the last ones placed have pulled away and the lists have grown.
    for (int i = 0; i < 250; ++i)
        world.frame(kFrame);

    auto& navWorld = *world.system<nav::NavigationWorld>();
    auto& physicsWorld = *world.system<physics::PhysicsWorld>();
    dtCrowd& crowd = *navWorld.impl().crowd;
    btDiscreteDynamicsWorld& dynamics = physicsWorld.impl().dynamics;
    auto* uiSystem = world.system<ui::UiSystem>();
    if (uiSystem) uiSystem->layout();
    const int hudNodes = uiSystem ? static_cast<int>(uiSystem->drawList().size()) : 0;
    RawInterface raw;

    const auto n = static_cast<std::size_t>(state.max_iterations);
    std::vector<double> frameMs, rawMs, crowdMs, bulletMs, imguiMs;
    for (auto* v : {&frameMs, &rawMs, &crowdMs, &bulletMs, &imguiMs})
        v->reserve(n);
    std::uint64_t allocations = 0;
    int fewestVehicles = books ? books->liveVehicles : 0,
        fewestWalkers = books ? books->liveWalkers : 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::allocationCount();
        auto t = Clock::now();
        world.frame(kFrame);
        frameMs.push_back(since(t));
        allocations += bench::allocationCount() - before;

        t = Clock::now();
        dynamics.stepSimulation(static_cast<btScalar>(kFrame), 0);
        bulletMs.push_back(since(t));
        t = Clock::now();
        crowd.update(static_cast<float>(kFrame), nullptr);
        crowdMs.push_back(since(t));
        t = Clock::now();
        raw.frame(hudNodes, static_cast<float>(kFrame));
        imguiMs.push_back(since(t));
        rawMs.push_back(bulletMs.back() + crowdMs.back() + imguiMs.back());
        if (books) {
            fewestVehicles = std::min(fewestVehicles, books->liveVehicles);
            fewestWalkers = std::min(fewestWalkers, books->liveWalkers);
        }
    }

    const auto* tm = kits::vehicle::TrafficManager::instance.get();
    const double frameMedian = quantile(frameMs, 0.5), rawMedian = quantile(rawMs, 0.5);
    const double frameP99 = quantile(frameMs, 0.99), rawP99 = quantile(rawMs, 0.99);
    state.counters["frame_median_ms"] = frameMedian;
    state.counters["frame_p99_ms"] = frameP99;
    state.counters["raw_median_ms"] = rawMedian;
    state.counters["raw_p99_ms"] = rawP99;
    state.counters["median_per_raw"] = frameMedian / rawMedian;
    state.counters["p99_per_raw"] = frameP99 / rawP99;
    state.counters["bullet_median_ms"] = quantile(bulletMs, 0.5);
    state.counters["crowd_median_ms"] = quantile(crowdMs, 0.5);
    state.counters["imgui_median_ms"] = quantile(imguiMs, 0.5);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["vehicles_filled"] = filledVehicles;
    state.counters["vehicles_fewest"] = fewestVehicles;
    state.counters["walkers_fewest"] = fewestWalkers;
    state.counters["vehicles"] = tm ? tm->liveVehicles : 0;
    state.counters["walkers"] = tm ? tm->liveWalkers : 0;
    state.counters["agents_on_mesh"] = navWorld.agentsOnMesh();
    state.counters["hud_nodes"] = hudNodes;
}
BENCHMARK(BM_FreeRoamCityFrame)->Iterations(1500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
