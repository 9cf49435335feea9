// A crowd of 50 animated characters, each an Animator running the hero controller with a
// procedural rig and hand and foot IK, parameters changing every frame: the cost of a frame
// and the heap allocations per frame once running (the goal is none). Allocations are
// counted by replacing the global operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/world.h"

#include "bench/allocation_counter.h"

namespace {

using namespace engine;
using namespace engine::anim;

constexpr int kCharacters = 50;
constexpr double kFrame = 1.0 / 60.0;

std::filesystem::path heroController() {
    if (const char* root = std::getenv("SUPERHERO_SOURCE_DIR"))
        return std::filesystem::path(root) / "data/anim/hero.json";
    return std::filesystem::path(__FILE__).parent_path() / "../data/anim/hero.json";
}

// Drives the parameters the way the locomotion controller does: damped forward and turn,
// ground and crouch flags, the odd roll and punch.
class Driver : public Component {
  public:
    explicit Driver(int seed) : mSeed(seed) {}
    void onStart() override {
        mAnimator = getComponent<Animator>();
        mForward = Animator::stringToHash("Forward");
        mTurn = Animator::stringToHash("Turn");
        mCrouch = Animator::stringToHash("Crouch");
        mRoll = Animator::stringToHash("Roll");
        mPunch = Animator::stringToHash("Punch");
        mAnimator->setRootMotionHandledByScript(true);
    }
    void onFrame() override {
        const float t = static_cast<float>(world().time().time) + static_cast<float>(mSeed) * 0.37f;
        const float dt = world().time().deltaTime;
        mAnimator->setFloat(mForward, 0.5f + 0.5f * std::sin(t * 0.7f), 0.1f, dt);
        mAnimator->setFloat(mTurn, 0.6f * std::sin(t * 1.3f), 0.1f, dt);
        const int frame = static_cast<int>(world().time().frameCount) + mSeed * 7;
        mAnimator->setBool(mCrouch, frame % 400 > 340);
        if (frame % 173 == 0) mAnimator->setTrigger(mRoll);
        mAnimator->setInteger(mPunch, frame % 211 < 20 ? 1 + frame % 3 : 0);
    }
    void onRootMotion(const RootMotion& m) override {
        transform().translate(m.deltaPosition, Space::World);
    }
    void onIkPass(int) override {
        const Vec3 p = transform().position();
        mAnimator->setIkPosition(IkGoal::LeftHand, p + Vec3(-0.25f, 1.2f, 0.35f));
        mAnimator->setIkPositionWeight(IkGoal::LeftHand, 1);
        mAnimator->setIkPosition(IkGoal::RightHand, p + Vec3(0.25f, 1.2f, 0.35f));
        mAnimator->setIkPositionWeight(IkGoal::RightHand, 1);
        mAnimator->setIkPosition(IkGoal::LeftFoot, p + Vec3(-0.1f, 0.08f, 0.05f));
        mAnimator->setIkPositionWeight(IkGoal::LeftFoot, 0.5f);
        mAnimator->setIkPosition(IkGoal::RightFoot, p + Vec3(0.1f, 0.08f, -0.05f));
        mAnimator->setIkPositionWeight(IkGoal::RightFoot, 0.5f);
        mAnimator->setLookAtPosition(p + Vec3(2, 1.6f, 4));
        mAnimator->setLookAtWeight(0.8f);
    }

  private:
    int mSeed;
    Animator* mAnimator = nullptr;
    int mForward = 0, mTurn = 0, mCrouch = 0, mRoll = 0, mPunch = 0;
};

struct Crowd {
    World world;
    Crowd() {
        auto loaded = loadControllerFile(heroController().string());
        if (!loaded) throw std::runtime_error(loaded.error);
        for (int i = 0; i < kCharacters; ++i) {
            GameObject& o = world.createObject("Character");
            o.transform().setPosition(
                {static_cast<float>(i % 10) * 2.0f, 0, static_cast<float>(i / 10) * 2.0f});
            o.addComponent<Animator>(loaded.controller);
            o.addComponent<HumanoidRig>();
            o.addComponent<Driver>(i);
        }
        // Past the first frames, where lists and systems are set up.
        for (int i = 0; i < 240; ++i)
            world.frame(kFrame);
    }
};

void reportAllocations(benchmark::State& state, std::uint64_t before, std::uint64_t frames) {
    const auto allocations = bench::allocationCount() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1));
    state.counters["characters"] = kCharacters;
}

// The whole frame of the world: frame hooks set the parameters, then the animation phase.
void crowdFrame(benchmark::State& state) {
    Crowd crowd;
    const auto before = bench::allocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        crowd.world.frame(kFrame);
        ++frames;
    }
    reportAllocations(state, before, frames);
}
BENCHMARK(crowdFrame)->Unit(benchmark::kMicrosecond);

// The animation phase alone: states, root motion, rig pose, IK pass and solve.
void animationPhase(benchmark::State& state) {
    Crowd crowd;
    auto& system = crowd.world.ensureSystem<AnimationSystem>();
    const auto before = bench::allocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        system.animate(crowd.world, static_cast<float>(kFrame));
        ++frames;
    }
    reportAllocations(state, before, frames);
}
BENCHMARK(animationPhase)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
