// The physics layer against raw Bullet, side by side in one run: the same world (40 dynamic
// capsules, 100 dynamic boxes, 256 static floor tiles, 50 triggers) built once through raw
// Bullet calls and once through our components, stepped alternately. The counters give the
// time of a step on each side, their ratio (engine / raw; the goal is at most 1.10) and the
// heap allocations per engine step in steady state (the goal is none), counted both through
// operator new (our layer) and through Bullet's allocator (the engine's block pool, which
// takes every Bullet allocation of the process once the first engine world exists).
//
// Two worlds: "awake" keeps every body awake (sleep threshold 0) so Bullet does its full
// work each step; "settled" lets everything fall asleep, so the per-object cost of the layer
// stands against the smallest Bullet step.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/particle_world.h"
#include "engine/physics/block_pool.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

// ---- allocation counting ----
// None inlined, so the compiler does not see malloc and free across new and delete and warn.

namespace {
std::atomic<bool> gCounting{false};
std::atomic<std::uint64_t> gNewCalls{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) ++gNewCalls;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    if (gCounting.load(std::memory_order_relaxed)) ++gNewCalls;
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using engine::Vec3;

constexpr float kStep = 0.02f;
constexpr float kFriction = 0.6f;

// ---- the scene, as plain numbers both sides build from ----

struct Placed {
    Vec3 position;
    Vec3 size;  // boxes: full size; capsules: (radius, height, 0)
};

struct Layout {
    std::vector<Placed> tiles, boxes, capsules, triggers;
};

Layout layout() {
    Layout l;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            l.tiles.push_back({{(i - 7.5f) * 4, -0.5f, (j - 7.5f) * 4}, {4, 1, 4}});
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            l.boxes.push_back(
                {{(i - 4.5f) * 3, 0.6f + 0.1f * static_cast<float>((i + j) % 3), (j - 4.5f) * 3},
                 {1, 1, 1}});
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 5; ++j)
            l.capsules.push_back(
                {{(i - 3.5f) * 3 + 1.5f, 1.0f, (j - 2.0f) * 6 + 1.5f}, {0.3f, 1.8f, 0}});
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 5; ++j)
            l.triggers.push_back({{(i - 4.5f) * 3, 1.0f, (j - 2.0f) * 6}, {2, 2, 2}});
    return l;
}

// ---- raw Bullet ----

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit RawWorld(float sleepThreshold) {
        const Layout l = layout();
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        auto at = [](const Vec3& p) {
            return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        };
        // Bullet multiplies the two frictions; the layer averages them. Same result here.
        const float friction = std::sqrt(kFriction);
        auto addBody = [&](btCollisionShape* shape, const Vec3& p, float mass) {
            btVector3 inertia(0, 0, 0);
            if (mass > 0) shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_startWorldTransform = at(p);
            info.m_friction = friction;
            auto body = std::make_unique<btRigidBody>(info);
            body->setSleepingThresholds(sleepThreshold, sleepThreshold);
            world.addRigidBody(body.get());
            objects.push_back(std::move(body));
        };
        for (const Placed& t : l.tiles) {
            shapes.push_back(
                std::make_unique<btBoxShape>(btVector3(t.size.x, t.size.y, t.size.z) * 0.5f));
            addBody(shapes.back().get(), t.position, 0);
        }
        for (const Placed& b : l.boxes) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
            addBody(shapes.back().get(), b.position, 1);
        }
        for (const Placed& c : l.capsules) {
            shapes.push_back(std::make_unique<btCapsuleShape>(c.size.x, c.size.y - 2 * c.size.x));
            addBody(shapes.back().get(), c.position, 1);
        }
        for (const Placed& t : l.triggers) {
            shapes.push_back(
                std::make_unique<btBoxShape>(btVector3(t.size.x, t.size.y, t.size.z) * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(at(t.position));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Like the static bodies: triggers meet only what moves.
            world.addCollisionObject(
                o.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(o));
        }
    }
    ~RawWorld() {
        for (auto& o : objects)
            world.removeCollisionObject(o.get());
    }
    void step() { world.stepSimulation(kStep, 0); }
    int awakeBodies() const {
        int n = 0;
        for (const auto& o : objects)
            n += !o->isStaticOrKinematicObject() && o->isActive();
        return n;
    }
};

// ---- the engine layer ----

// What a game puts on a trigger: a component that hears its hooks.
struct TriggerListener : engine::Component {
    std::uint64_t events = 0;
    void onTriggerEnter(engine::physics::Collider&) override { ++events; }
    void onTriggerStay(engine::physics::Collider&) override { ++events; }
    void onTriggerExit(engine::physics::Collider&) override { ++events; }
};

struct EngineWorld {
    engine::World world;
    engine::physics::PhysicsWorld& physics = world.ensureSystem<engine::physics::PhysicsWorld>();

    explicit EngineWorld(float sleepThreshold) {
        using namespace engine::physics;
        const Layout l = layout();
        auto make = [&](const char* name, const Vec3& p) -> engine::GameObject& {
            engine::GameObject& o = world.createObject(name);
            o.transform().setPosition(p);
            return o;
        };
        auto body = [&](engine::GameObject& o) {
            auto& rb = o.addComponent<RigidBody>();
            rb.setAngularDrag(0);
            rb.setSleepThreshold(sleepThreshold);
        };
        for (const Placed& t : l.tiles)
            make("tile", t.position).addComponent<BoxCollider>().setSize(t.size);
        for (const Placed& b : l.boxes) {
            engine::GameObject& o = make("box", b.position);
            o.addComponent<BoxCollider>().setSize(b.size);
            body(o);
        }
        for (const Placed& c : l.capsules) {
            engine::GameObject& o = make("capsule", c.position);
            auto& cap = o.addComponent<CapsuleCollider>();
            cap.setRadius(c.size.x);
            cap.setHeight(c.size.y);
            body(o);
        }
        for (const Placed& t : l.triggers) {
            engine::GameObject& o = make("trigger", t.position);
            auto& b = o.addComponent<BoxCollider>();
            b.setSize(t.size);
            b.setTrigger(true);
            o.addComponent<TriggerListener>();
        }
    }
    void step() { physics.simulate(world, kStep); }
    int awakeBodies() const {
        int n = 0;
        for (auto* b : world.findComponents<engine::physics::RigidBody>())
            n += !b->isSleeping();
        return n;
    }
};

using Clock = std::chrono::steady_clock;

std::uint64_t bulletAllocations() {
    return engine::physics::bulletPool().stats().allocations;
}

int contactPoints(btDispatcher& d) {
    int n = 0;
    for (int i = 0; i < d.getNumManifolds(); ++i)
        n += d.getManifoldByIndexInternal(i)->getNumContacts();
    return n;
}

void sideBySide(benchmark::State& state, float sleepThreshold, int warmupSteps) {
    RawWorld raw(sleepThreshold);
    EngineWorld eng(sleepThreshold);
    for (int i = 0; i < warmupSteps; ++i) {
        raw.step();
        eng.step();
    }
    double rawSeconds = 0, engineSeconds = 0;
    std::uint64_t steps = 0, layerAllocs = 0, bulletEngineAllocs = 0, bulletRawAllocs = 0;
    for (auto _ : state) {
        // Alternate which side goes first so neither always finds the other's cache.
        for (int turn = 0; turn < 2; ++turn) {
            const bool rawTurn = ((steps & 1) == 0) == (turn == 0);
            gNewCalls = 0;
            const std::uint64_t bulletBefore = bulletAllocations();
            gCounting = true;
            const auto t0 = Clock::now();
            if (rawTurn)
                raw.step();
            else
                eng.step();
            const auto t1 = Clock::now();
            gCounting = false;
            const std::uint64_t bulletCalls = bulletAllocations() - bulletBefore;
            const double s = std::chrono::duration<double>(t1 - t0).count();
            if (rawTurn) {
                rawSeconds += s;
                bulletRawAllocs += bulletCalls;
            } else {
                engineSeconds += s;
                layerAllocs += gNewCalls;
                bulletEngineAllocs += bulletCalls;
            }
        }
        ++steps;
    }
    const double n = static_cast<double>(steps);
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["ratio"] = engineSeconds / rawSeconds;
    state.counters["allocs_per_step"] = static_cast<double>(layerAllocs) / n;
    state.counters["bullet_allocs_engine"] = static_cast<double>(bulletEngineAllocs) / n;
    state.counters["bullet_allocs_raw"] = static_cast<double>(bulletRawAllocs) / n;
    state.counters["bodies"] = static_cast<double>(eng.physics.bodyCount());
    state.counters["points_raw"] = static_cast<double>(contactPoints(raw.dispatcher));
    state.counters["points_engine"] =
        static_cast<double>(contactPoints(*eng.physics.impl().dynamics.getDispatcher()));
    state.counters["awake_raw"] = static_cast<double>(raw.awakeBodies());
    state.counters["awake_engine"] = static_cast<double>(eng.awakeBodies());
    state.counters["colliders"] = static_cast<double>(eng.physics.colliderCount());
}

void BM_StepAwake(benchmark::State& state) {
    sideBySide(state, 0.0f, 200);
}
void BM_StepSettled(benchmark::State& state) {
    sideBySide(state, 0.3f, 300);
}

// Ten water jets of 200 particles a second into a wall, each particle's step cast through
// the same physics world: the fx step must allocate nothing once the pools are full.
void BM_ParticleJets(benchmark::State& state) {
    EngineWorld eng(0.3f);
    engine::World& w = eng.world;
    engine::GameObject& wall = w.createObject("wall");
    wall.transform().setPosition({0, 2, 12});
    wall.addComponent<engine::physics::BoxCollider>().setSize({30, 4, 1});
    auto& particles = w.ensureSystem<engine::fx::ParticleWorld>();
    for (int i = 0; i < 10; ++i) {
        engine::GameObject& nozzle = w.createObject("nozzle");
        nozzle.transform().setPosition({(i - 4.5f) * 2.5f, 2, 0});
        auto& jet = nozzle.addComponent<engine::fx::ParticleSystem>();
        jet.setStartSpeed(8);
        jet.setStartLifetime(2);
        jet.setEmissionRate(200);
        jet.setConeAngle(8);
        jet.setGravityModifier(0.3f);
    }
    for (int i = 0; i < 300; ++i) {
        eng.step();
        particles.simulate(w, kStep);
    }
    const std::uint64_t hitsBefore = particles.collisionsDelivered();
    std::uint64_t steps = 0, allocs = 0;
    for (auto _ : state) {
        gNewCalls = 0;
        gCounting = true;
        particles.simulate(w, kStep);
        gCounting = false;
        allocs += gNewCalls;
        ++steps;
    }
    std::size_t live = 0;
    for (auto* jet : w.findComponents<engine::fx::ParticleSystem>())
        live += jet->particleCount();
    const double n = static_cast<double>(steps);
    state.counters["particles"] = static_cast<double>(live);
    state.counters["hits_per_step"] =
        static_cast<double>(particles.collisionsDelivered() - hitsBefore) / n;
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / n;
}

// Bullet's memory from the block pool against straight malloc, side by side: worlds built
// and torn down in turn, one with the pool on, one with it off.
void BM_BuildWorldPooled(benchmark::State& state) {
    engine::physics::BlockPool& pool = engine::physics::bulletPool();
    double pooledSeconds = 0, mallocSeconds = 0;
    std::uint64_t rounds = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool pooled = ((rounds & 1) == 0) == (turn == 0);
            pool.setEnabled(pooled);
            const auto t0 = Clock::now();
            {
                EngineWorld eng(0.3f);
                eng.step();
            }
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            (pooled ? pooledSeconds : mallocSeconds) += s;
        }
        ++rounds;
    }
    pool.setEnabled(true);
    const double n = static_cast<double>(rounds);
    state.counters["pooled_ms"] = pooledSeconds / n * 1e3;
    state.counters["malloc_ms"] = mallocSeconds / n * 1e3;
    state.counters["ratio"] = pooledSeconds / mallocSeconds;
}

// The awake world stepped with its Bullet memory from the pool and from malloc.
void BM_StepAwakePooled(benchmark::State& state) {
    engine::physics::BlockPool& pool = engine::physics::bulletPool();
    pool.setEnabled(true);
    EngineWorld pooledWorld(0.0f);
    pool.setEnabled(false);
    EngineWorld mallocWorld(0.0f);
    for (int i = 0; i < 200; ++i) {
        pool.setEnabled(true);
        pooledWorld.step();
        pool.setEnabled(false);
        mallocWorld.step();
    }
    double pooledSeconds = 0, mallocSeconds = 0;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool pooled = ((steps & 1) == 0) == (turn == 0);
            pool.setEnabled(pooled);
            const auto t0 = Clock::now();
            (pooled ? pooledWorld : mallocWorld).step();
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            (pooled ? pooledSeconds : mallocSeconds) += s;
        }
        ++steps;
    }
    pool.setEnabled(true);
    const double n = static_cast<double>(steps);
    state.counters["pooled_us"] = pooledSeconds / n * 1e6;
    state.counters["malloc_us"] = mallocSeconds / n * 1e6;
    state.counters["ratio"] = pooledSeconds / mallocSeconds;
}

BENCHMARK(BM_StepAwake)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_StepSettled)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ParticleJets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildWorldPooled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepAwakePooled)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // Before any Bullet object exists, so every Bullet allocation is seen, the raw world's too.
    engine::physics::installBulletPool();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
