// Both career fires burning, each under a hose at full power from its spot, as the levels
// build them (the fire kind, the hero's hose rig). Side by side in one run:
//   BM_FireUpdate   every particle system advanced one physics step, the water's steps cast
//                   through the physics world (the particle update, queries included);
//   BM_FireStep     the whole particle step: the update, then every water hit delivered (the
//                   push, the "Extinguish" message, the shrink), so Step - Update is the
//                   particle-collision cost;
//   BM_RawBulletRays the same rays straight through a Bullet collision world of the same
//                   boxes: what the queries alone cost.
// Counters: live particles, rays and hits per step, heap allocations per step in steady
// state (goal 0). A frame at 60 frames a second runs 0.83 of these 0.02 s steps on average.
// The flames are set back to full after each step, so both fires burn for the whole run.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/particle_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "game/flow/career_game_play_manager.h"
#include "game/state/layers.h"
#include "game/world/extinguishable_particle_system.h"
#include "game/world/hose.h"
#include "scenes/career/hose_rig.h"
#include "scenes/levels/level_loader.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using game::world::ExtinguishableParticleSystem;

constexpr float kStep = 0.02f;

struct Box {
    Vec3 centre, size;
};
// The ground and both fires' boxes, as the level files place them.
const Box kBoxes[] = {
    {{0, -0.5f, 0}, {200, 1, 200}},
    {{31, 1.25f, 6}, {3, 2.5f, 3}},
    {{29, 1.75f, 44}, {6, 3.5f, 6}},
};

const char* kFires = R"({"objects": [
    {"name": "shopFire", "kind": "Fire", "position": [31, 0, 6], "size": [3, 2.5, 3],
     "fields": {"flameSize": 3.0}},
    {"name": "blockFire", "kind": "Fire", "position": [29, 0, 44], "size": [6, 3.5, 6],
     "fields": {"flameSize": 4.5}}]})";

class FireWorld {
  public:
    FireWorld() {
        GameObject& ground = world.createObject("ground");
        ground.setLayer(game::layers::Ground);
        ground.transform().setPosition(kBoxes[0].centre);
        ground.addComponent<engine::physics::BoxCollider>().setSize(kBoxes[0].size);
        scenes::buildLevel(world, nlohmann::json::parse(kFires), "bench", nullptr,
                           scenes::allLevelKinds());
        // Two heroes on the fires' spots, each with the career hose rig.
        GameObject& c = world.createObject("controller");
        auto& m = c.addComponent<game::flow::CareerGamePlayManager>();
        const struct {
            Vec3 at;
            float yaw;
        } spots[] = {{{24, 0.1f, 0}, 49.4f}, {{21.5f, 0.1f, 38}, 51.3f}};
        for (const auto& s : spots) {
            GameObject& hero = world.createObject("hero");
            hero.transform().setPosition(s.at);
            hero.transform().setEulerAngles({0, s.yaw, 0});
            m.player = hero;
            scenes::buildHoseRig(world, m);
            m.waterParticles->setActive(true);
        }
        world.frame(1.0 / 60);  // the hoses start (released), then the button goes down
        game::world::Hose::Hosing = true;
        for (int i = 0; i < 240; ++i) {
            world.frame(1.0 / 60);
            refuel();
        }
        particles = &world.ensureSystem<engine::fx::ParticleWorld>();
        physics = &world.ensureSystem<engine::physics::PhysicsWorld>();
        for (auto* ps : world.findComponents<engine::fx::ParticleSystem>())
            systems.push_back(ps);
        for (auto* f : world.findComponents<ExtinguishableParticleSystem>()) {
            fires.push_back(f);
            for (const auto& s : f->m_Systems)
                fullSizes.push_back(s->startSize());
        }
    }
    ~FireWorld() { game::world::Hose::Hosing = false; }

    // Both fires back to full, so they never go out.
    void refuel() {
        std::size_t k = 0;
        for (auto* f : fires)
            for (const auto& s : f->m_Systems)
                s->setStartSize(fullSizes[k++]);
    }
    std::size_t liveParticles() const {
        std::size_t n = 0;
        for (auto* ps : systems)
            n += ps->particleCount();
        return n;
    }
    // This step's ray of every particle that collides, as the update will cast it.
    void collectRays(std::vector<std::pair<btVector3, btVector3>>& rays) const {
        rays.clear();
        for (auto* ps : systems) {
            if (!ps->collision().enabled) continue;
            const Vec3 g = physics->gravity() * ps->gravityModifier();
            for (const auto& p : ps->particles()) {
                const Vec3 to = p.position + (p.velocity + g * kStep) * kStep;
                rays.emplace_back(btVector3(p.position.x, p.position.y, p.position.z),
                                  btVector3(to.x, to.y, to.z));
            }
        }
    }

    engine::World world;
    engine::fx::ParticleWorld* particles = nullptr;
    engine::physics::PhysicsWorld* physics = nullptr;
    std::vector<engine::fx::ParticleSystem*> systems;
    std::vector<ExtinguishableParticleSystem*> fires;
    std::vector<float> fullSizes;
};

void report(benchmark::State& state, FireWorld& f, std::uint64_t steps, std::uint64_t allocs,
            std::uint64_t hits) {
    const double n = static_cast<double>(steps);
    std::vector<std::pair<btVector3, btVector3>> rays;
    f.collectRays(rays);
    if (rays.empty()) state.SkipWithError("no water in the air: the hoses are not spraying");
    state.counters["particles"] = static_cast<double>(f.liveParticles());
    state.counters["rays_per_step"] = static_cast<double>(rays.size());
    state.counters["hits_per_step"] = static_cast<double>(hits) / n;
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / n;
}

void BM_FireUpdate(benchmark::State& state) {
    FireWorld f;
    std::vector<engine::fx::ParticleCollision> hits;
    hits.reserve(1024);
    std::uint64_t steps = 0, allocs = 0, hitCount = 0;
    for (auto _ : state) {
        hits.clear();
        const std::uint64_t before = bench::allocationCount();
        for (auto* ps : f.systems)
            ps->advance(kStep, *f.physics, hits);
        allocs += bench::allocationCount() - before;
        hitCount += hits.size();
        ++steps;
    }
    report(state, f, steps, allocs, hitCount);
}

void BM_FireStep(benchmark::State& state) {
    FireWorld f;
    std::uint64_t steps = 0, allocs = 0;
    const std::uint64_t delivered = f.particles->collisionsDelivered();
    for (auto _ : state) {
        const std::uint64_t before = bench::allocationCount();
        f.particles->simulate(f.world, kStep);
        f.refuel();
        allocs += bench::allocationCount() - before;
        ++steps;
    }
    report(state, f, steps, allocs, f.particles->collisionsDelivered() - delivered);
    for (auto* fire : f.fires)
        if (fire->ObjectiveComplete) state.SkipWithError("a fire went out during the run");
}

// The same boxes in a bare Bullet collision world and the water's rays of one step of the
// engine's run, cast with the closest-hit callback as the engine does.
void BM_RawBulletRays(benchmark::State& state) {
    FireWorld f;
    std::vector<std::pair<btVector3, btVector3>> rays;
    f.collectRays(rays);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld bullet(&dispatcher, &broadphase, &config);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (const Box& b : kBoxes) {
        shapes.push_back(
            std::make_unique<btBoxShape>(btVector3(b.size.x / 2, b.size.y / 2, b.size.z / 2)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(b.centre.x, b.centre.y, b.centre.z));
        o->setWorldTransform(t);
        bullet.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    bullet.updateAabbs();

    std::uint64_t steps = 0, hits = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : rays) {
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            bullet.rayTest(from, to, cb);
            hits += cb.hasHit() ? 1 : 0;
        }
        ++steps;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays_per_step"] = static_cast<double>(rays.size());
    for (auto& o : objects)
        bullet.removeCollisionObject(o.get());
}

BENCHMARK(BM_FireUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FireStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletRays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
