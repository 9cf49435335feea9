// Frame cost of the object model and scheduler: hooks per second over 10,000 objects of three
// components, heap allocations per frame in steady state, and sequences resumed per second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/sequence.h"
#include "engine/core/world.h"

#include "bench/allocation_counter.h"

using namespace engine;

namespace {

struct Mover : Component {
    float speed = 1;
    void onFrame() override {
        transform().setLocalPosition(transform().localPosition() +
                                     Vec3(0, 0, speed * world().time().deltaTime));
    }
};
// Counts fixed physics steps, not frames: with 0.02 s steps, a 1/60 s frame runs 0.83 of them on
// average, so this hook fires less often than the other two.
struct Stepper : Component {
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};
struct Follower : Component {
    Vec3 seen{};
    void onAfterMovement() override { seen = transform().localPosition(); }
};

// Each object carries three components with one distinct hook apiece, so the scheduler has three
// separate kinds of call to make per object.
void buildCrowd(World& world, int objects) {
    for (int i = 0; i < objects; ++i) {
        GameObject& o = world.createObject("walker");
        o.addComponent<Mover>();
        o.addComponent<Stepper>();
        o.addComponent<Follower>();
    }
}

void BM_FrameWith10000ObjectsOf3Components(benchmark::State& state) {
    World world;
    buildCrowd(world, 10000);
    for (int i = 0; i < 10; ++i)
        world.frame(1.0 / 60.0);  // settle: starts, list growth
    // Both totals keep running from setup onwards, so they are sampled here and subtracted later
    // to leave out the settling frames.
    const std::uint64_t hooksBefore = world.hookCalls();
    const long allocsBefore = bench::allocationCount();
    long frames = 0;
    for (auto _ : state) {
        world.frame(1.0 / 60.0);
        ++frames;
    }
    // Uses the world's own count because hooks per frame vary with the physics steps: 10,000
    // objects average about 28,300 calls, not 30,000. kIsRate divides by the measured time.
    state.counters["hooks/s"] = benchmark::Counter(
        static_cast<double>(world.hookCalls() - hooksBefore), benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocationCount() - allocsBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWith10000ObjectsOf3Components)->Unit(benchmark::kMillisecond);

struct Waiter : Component {
    // Never finishes: each resume runs straight to the next co_await, so almost nothing but the
    // resume itself is timed.
    Sequence loop() {
        for (;;)
            co_await wait::frame();
    }
};

void BM_SequencesResumedPerSecond(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto& w = world.createObject("w").addComponent<Waiter>();
        w.startSequence(w.loop());
    }
    // Gives the new sequences one frame before the allocation count is sampled.
    world.frame(1.0 / 60.0);
    const long allocsBefore = bench::allocationCount();
    long frames = 0;
    for (auto _ : state) {
        world.frame(1.0 / 60.0);
        ++frames;
    }
    // Derived, not counted: it relies on every sequence resuming once a frame, so 300 frames of
    // 1,000 waiters give 300,000.
    state.counters["resumes/s"] =
        benchmark::Counter(static_cast<double>(frames) * count, benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocationCount() - allocsBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_SequencesResumedPerSecond)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
