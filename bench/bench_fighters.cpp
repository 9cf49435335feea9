// Frame cost of a street fight: ten enemy fighters (thugs, zombies and aliens) closing in on
// and striking the hero, ten pedestrians fighting back beside him and ten more walking the
// pavements, all on the crowd, headless with physics, animation and the game's fighting
// components live. The same run times the raw DetourCrowd update and the raw Bullet step of
// that very world, so the frame's median and 99th percentile stand beside what the two
// libraries alone cost, and counts the heap allocations of each frame in steady state.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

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
#include "game/state/layers.h"
#include "game/world/enemy_controller.h"
#include "game/world/pedestrians_controller.h"
#include "scenes/characters/fighter_builders.h"
#include "scenes/hero/hero_template.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFrame = 0.02;  // one physics step a frame, as the raw step takes
constexpr int kEnemies = 10;
constexpr int kHostile = 10;
constexpr int kStrollers = 10;

struct Fight {
    std::vector<Ref<GameObject>> enemies;
    std::vector<Ref<GameObject>> pedestrians;
};

Fight buildFight(World& world) {
    Fight f;
    world.ensureSystem<physics::PhysicsWorld>();
    world.ensureSystem<nav::NavigationWorld>();
    GameObject& floor = world.createObject("Street");
    floor.setLayer(game::layers::Ground);
    floor.transform().setPosition(Vec3(0, -0.5f, 0));
    floor.addComponent<physics::BoxCollider>().setSize(Vec3(120, 1, 120));
    scenes::hero::buildHero(world, Vec3(0));

    const char* kinds[] = {"Enemy", "Zombie", "Allien"};
    for (int i = 0; i < kEnemies; ++i) {
        GameObject& o = world.createObject("Fighter" + std::to_string(i));
        o.setTag(kinds[i % 3]);
        const float a = static_cast<float>(i) * 2 * kPi / kEnemies;
        o.transform().setPosition(Vec3(std::cos(a), 0, std::sin(a)) * 9.0f);
        scenes::characters::buildEnemyFighter(world, o);
        f.enemies.emplace_back(o);
    }
    for (int i = 0; i < kHostile + kStrollers; ++i) {
        GameObject& o = world.createObject("Pedestrian" + std::to_string(i));
        scenes::characters::PedestrianSettings s;
        s.variant = i;
        const bool hostile = i < kHostile;
        const float a = static_cast<float>(i) * 2 * kPi / kHostile + 0.3f;
        if (hostile) {
            o.transform().setPosition(Vec3(std::cos(a), 0, std::sin(a)) * 4.5f);
        } else {
            const float z = -30 + 6.0f * static_cast<float>(i - kHostile);
            o.transform().setPosition(Vec3(25, 0, z));
            s.route = {Vec3(25, 0, z), Vec3(25, 0, z + 40), Vec3(-25, 0, z + 40)};
        }
        scenes::characters::buildPedestrian(world, o, s);
        f.pedestrians.emplace_back(o);
    }
    world.frame(kFrame);
    // Struck once: these fight back from the start.
    for (int i = 0; i < kHostile; ++i)
        f.pedestrians[static_cast<std::size_t>(i)]
            ->getComponent<game::world::pedestriansController>()
            ->setEnabled(true);
    return f;
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1,
                      static_cast<std::size_t>(q * static_cast<double>(v.size() - 1)))];
}

void BM_StreetFightFrame(benchmark::State& state) {
    World world;
    const Fight fight = buildFight(world);
    auto& navWorld = *world.system<nav::NavigationWorld>();
    auto& physicsWorld = *world.system<physics::PhysicsWorld>();
    dtCrowd& crowd = *navWorld.impl().crowd;
    btDiscreteDynamicsWorld& dynamics = physicsWorld.impl().dynamics;
    // Settle: everyone has closed in and the lists have grown.
    for (int i = 0; i < 250; ++i)
        world.frame(kFrame);

    const auto n = static_cast<std::size_t>(state.max_iterations);
    std::vector<double> frameMs, crowdMs, bulletMs;
    frameMs.reserve(n);
    crowdMs.reserve(n);
    bulletMs.reserve(n);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::allocationCount();
        auto t = Clock::now();
        world.frame(kFrame);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        allocations += bench::allocationCount() - before;

        t = Clock::now();
        crowd.update(static_cast<float>(kFrame), nullptr);
        crowdMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        t = Clock::now();
        dynamics.stepSimulation(static_cast<btScalar>(kFrame), 0);
        bulletMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }

    std::vector<double> rawMs(frameMs.size());
    for (std::size_t i = 0; i < rawMs.size(); ++i)
        rawMs[i] = crowdMs[i] + bulletMs[i];
    // A check that the fight is really on: fighters standing and striking at the end.
    int attacking = 0, alive = 0;
    for (const Ref<GameObject>& e : fight.enemies) {
        if (!e) continue;
        ++alive;
        const auto* fighter = e->getComponent<game::world::EnemyController>();
        for (const auto& limb : fighter->HitColliders)
            if (limb->getComponent<physics::BoxCollider>()->enabled()) {
                ++attacking;
                break;
            }
    }
    const double frameMedian = quantile(frameMs, 0.5);
    const double rawMedian = quantile(rawMs, 0.5);
    state.counters["frame_median_ms"] = frameMedian;
    state.counters["frame_p99_ms"] = quantile(frameMs, 0.99);
    state.counters["raw_median_ms"] = rawMedian;
    state.counters["raw_p99_ms"] = quantile(rawMs, 0.99);
    state.counters["crowd_median_ms"] = quantile(crowdMs, 0.5);
    state.counters["bullet_median_ms"] = quantile(bulletMs, 0.5);
    state.counters["frame_per_raw"] = frameMedian / rawMedian;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["agents_on_mesh"] = navWorld.agentsOnMesh();
    state.counters["enemies"] = alive;
    state.counters["enemies_striking"] = attacking;
}
BENCHMARK(BM_StreetFightFrame)->Iterations(1500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
