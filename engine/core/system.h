#pragma once
// A system: an engine service that takes part in the frame (physics, navigation, animation,
// tweens, cameras, input, drawing). The World calls the phases in the order of its frame;
// systems are looked up by type, never through globals.

namespace engine {

class World;

class System {
  public:
    virtual ~System() = default;
    // Within a phase, systems run in ascending order, then in the order they were added:
    // input devices before the kits that follow them, physics before what reads contacts.
    virtual int order() const { return 0; }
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
