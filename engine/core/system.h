#pragma once
// A system: an engine service that takes part in the frame (physics, navigation, animation,
// tweens, cameras, input, drawing). The World calls the phases in the order of its frame;
// systems are looked up by type, never through globals.

namespace engine {

class World;

// Where the engine's systems stand within their phases, all in one table (ascending runs
// first; systems of one rank run in the order they were added).
namespace system_order {
// Phase 2, input: the devices (or a script) are sampled first; the interface then lays out
// and hands this frame's pointers to its widgets, and samples the on-screen and virtual
// control kits itself, which therefore follow it and find themselves sampled when their own
// turn comes (each samples at most once per world frame).
inline constexpr int kInput = -100;
inline constexpr int kInterface = -95;
inline constexpr int kControlKits = -90;
// Phase 7: crowd agents move before animation reads their velocities.
inline constexpr int kNavigation = -10;
inline constexpr int kDefault = 0;
}  // namespace system_order

class System {
  public:
    virtual ~System() = default;
    // Within a phase, systems run in ascending order, then in the order they were added; the
    // engine's own ranks are the system_order table above.
    virtual int order() const { return system_order::kDefault; }
    // Phase 2: sample input devices or a script.
    virtual void sampleInput(World&) {}
    // Phase 4, once per fixed step after the physics-step hooks: simulate and report contacts.
    virtual void simulate(World&, float /*fixedStep*/) {}
    // Phase 7: advance animation, deliver root motion and run the IK pass.
    virtual void animate(World&, float /*dt*/) {}
    // Phase 8, after the after-movement hooks: tweens, camera placement.
    virtual void afterMovement(World&, float /*dt*/) {}
    // Phase 9: draw the frame (never called headless).
    virtual void draw(World&) {}
    // A new scene has been built (after its objects were made).
    virtual void sceneLoaded(World&) {}
    // The scene is about to be torn down.
    virtual void sceneUnloading(World&) {}
};

}  // namespace engine
