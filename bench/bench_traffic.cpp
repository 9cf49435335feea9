// Frame cost of a busy street: 100 traffic vehicles driving their lanes round the blocks of a
// 500 m x 500 m street grid (5 x 5 blocks of 100 m) and 150 walkers wandering it on the
// navigation mesh, headless, with physics, the traffic drivers, the despawner checks and the
// crowd all live. Reports the median and 99th percentile frame time over 30 s of game time,
// with the vehicles' average speed and the walkers on the mesh as a check that the street is
// really moving.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "kits/vehicle/vehicle_kit.h"

using namespace engine;
using namespace kits::vehicle;

namespace {

// Also the spacing of the block origins: blockLoop is called with bx * 100 and bz * 100, so block
// (4, 4) covers 400 to 500 m on both axes.
constexpr float kBlock = 100;
constexpr int kBlocks = 5;
constexpr int kVehicles = 100;
constexpr int kWalkers = 150;

// One block's loop, 6 m inside the street lines, with rounded corners: neighbouring blocks'
// loops run opposite ways along each street, so every street carries two lanes.
std::vector<Vec3> blockLoop(float x0, float z0) {
    // The corner arcs are centred at lo = 16 and hi = 84 from the block's origin, which leaves a
    // straight run of 68 m on each side.
    const float inset = 6, radius = 10, spacing = 10;
    const float lo = inset + radius, hi = kBlock - inset - radius;
    // The order matters: corner c is the one whose outward arc runs from c * 90 to (c + 1) * 90
    // degrees, so the arcs join up into one continuous loop.
    const Vec3 centres[4] = {
        {x0 + hi, 0, z0 + hi}, {x0 + lo, 0, z0 + hi}, {x0 + lo, 0, z0 + lo}, {x0 + hi, 0, z0 + lo}};
    std::vector<Vec3> pts;
    for (int c = 0; c < 4; ++c) {
        const float a0 = static_cast<float>(c) * kPi * 0.5f;
        // Five points at steps of 22.5 degrees, both ends of the arc included.
        for (int k = 0; k <= 4; ++k) {
            const float a = a0 + static_cast<float>(k) * (kPi * 0.125f);
            pts.push_back(centres[c] + Vec3(std::cos(a), 0, std::sin(a)) * radius);
        }
        const Vec3 from = pts.back();
        const float an = a0 + kPi * 0.5f;
        const Vec3 to = centres[(c + 1) % 4] + Vec3(std::cos(an), 0, std::sin(an)) * radius;
        // Only the points between the two arcs are added, as the arcs supply the ends. A run of 68
        // m gives steps = 6 and so 5 points about 11.3 m apart. With 5 points per arc a loop has
        // 40 points, and its first point is not repeated at the end.
        const int steps = static_cast<int>(glm::distance(from, to) / spacing);
        for (int k = 1; k < steps; ++k)
            pts.push_back(glm::mix(from, to, static_cast<float>(k) / static_cast<float>(steps)));
    }
    return pts;
}

// Holds references rather than raw pointers, so that an object destroyed during the run tests
// false when the speeds are averaged.
struct Street {
    std::vector<Ref<GameObject>> vehicles;
    std::vector<Ref<GameObject>> walkers;
};

Street buildStreet(World& world) {
    Street s;
    world.ensureSystem<physics::PhysicsWorld>();
    auto& nav = world.ensureSystem<nav::NavigationWorld>();
    // This is a copy: the coarser cells take effect only through setSettings, which has to come
    // before the build at the end.
    nav::NavigationSettings ns = nav.settings();
    ns.mesh.cellSize = 0.6f;
    ns.mesh.cellHeight = 0.3f;
    nav.setSettings(ns);

    const float size = kBlock * kBlocks;
    GameObject& ground = world.createObject("Ground");
    // Centred half a metre down with a height of 1, so that the top face is at y = 0, the height
    // at which walkers are placed. The extra 40 m leaves a margin of 20 m on each side.
    ground.transform().setPosition({size * 0.5f, -0.5f, size * 0.5f});
    ground.addComponent<physics::BoxCollider>().setSize({size + 40, 1, size + 40});

    GameObject& hero = world.createObject("Hero");
    hero.setTag("Player");
    hero.transform().setPosition({size * 0.5f, 1, size * 0.5f});
    GameObject& cam = world.createObject("PlayerCamera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({size * 0.5f, 30, size * 0.5f - 40});
    cam.transform().lookAt(hero.transform().position());
    GameObject& traffic = world.createObject("Traffic");
    auto& manager = traffic.addComponent<TrafficManager>();
    manager.player = Ref<GameObject>(hero);
    manager.playerCamera = Ref<render::Camera>(cam.addComponent<render::Camera>());
    // The limits equal the numbers placed below, and the live counts are set to match, so the
    // manager starts with both populations full.
    manager.vehicleLimit = kVehicles;
    manager.walkerLimit = kWalkers;

    PathLayout layout;
    layout.mode = PathNode::kOneWay;
    int placed = 0;
    // Integer division: 100 / 25 = 4 cars a loop. A total that is not a multiple of 25 would place
    // fewer cars than kVehicles.
    const int perLoop = kVehicles / (kBlocks * kBlocks);
    for (int bx = 0; bx < kBlocks; ++bx)
        for (int bz = 0; bz < kBlocks; ++bz) {
            const std::vector<Vec3> pts = blockLoop(bx * kBlock, bz * kBlock);
            const std::vector<PathNode*> nodes = layPath(world, pts, layout);
            for (int v = 0; v < perLoop; ++v) {
                // Multiplies before dividing, to spread the cars evenly: with 40 nodes they start
                // at 0, 10, 20 and 30.
                const std::size_t at = nodes.size() * static_cast<std::size_t>(v) / perLoop;
                PathNode* n = nodes[at];
                // The chosen node must have a successor, since both the car's heading and its
                // nextNode come from it.
                PathNode* next = n->next.get();
                GameObject& car = world.createObject("AIVehicle");
                car.transform().setPosition(n->position() + Vec3(0, 1.0f, 0));
                car.transform().setRotation(
                    lookRotation(glm::normalize(next->position() - n->position())));
                buildCar(car);
                auto* ai = car.getComponent<AIVehicle>();
                ai->laneSide = AIVehicle::kLaneCentre;
                // Speeds cycle through 30, 35, 40 and 45, so with four cars to a loop each loop
                // gets one of each.
                ai->speed = 30 + static_cast<float>(placed % 4) * 5;
                ai->currentNode = Ref<PathNode>(n);
                ai->nextNode = Ref<PathNode>(next);
                // Far beyond the street's diagonal of about 707 m, so no car on the street gets
                // this far from the player.
                car.getComponent<DistanceDespawner>()->clearDistance = 2000;
                s.vehicles.emplace_back(car);
                ++placed;
            }
        }
    manager.liveVehicles = placed;

    WalkerBuild wb;
    wb.wanderRadius = 40;
    for (int i = 0; i < kWalkers; ++i) {
        GameObject& w = world.createObject("Walker");
        // Braced initialisers are evaluated left to right, so x is drawn before z and the same
        // random sequence gives the same places.
        const Vec2 r{world.random().range(10.0f, size - 10),
                     world.random().range(10.0f, size - 10)};
        w.transform().setPosition({r.x, 0, r.y});
        buildWalker(w, wb);
        w.getComponent<DistanceDespawner>()->clearDistance = 2000;
        s.walkers.emplace_back(w);
    }
    manager.liveWalkers = kWalkers;
    // Built last, once the ground and the settings are in place.
    nav.build(world);
    return s;
}

void BM_TrafficStreetFrame(benchmark::State& state) {
    World world;
    const Street street = buildStreet(world);
    for (int i = 0; i < 5 * 60; ++i)
        world.frame(1.0 / 60);  // settle and pull away

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.frame(1.0 / 60);
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }

    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        // Truncates to a rank in the sorted samples: of 1,800 frames, the median is index 899 and
        // the 99th percentile index 1781.
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * (ms.size() - 1)))];
    };
    float speed = 0;
    int vehicles = 0;
    for (const Ref<GameObject>& v : street.vehicles)
        if (v) {
            // The absolute value keeps a reversing car from cancelling out one that drives
            // forwards.
            speed += std::abs(v->getComponent<VehiclePhysics>()->speedKmh());
            ++vehicles;
        }
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["vehicles"] = vehicles;
    state.counters["avg_speed_kmh"] = vehicles ? speed / static_cast<float>(vehicles) : 0.0f;
    state.counters["walkers_on_mesh"] = world.system<nav::NavigationWorld>()->agentsOnMesh();
}
BENCHMARK(BM_TrafficStreetFrame)->Iterations(30 * 60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
