#pragma once
// The system that runs every live ParticleSystem. It steps them in the fixed physics step,
// after the physics world (it makes sure the physics world exists first, so its simulate
// runs earlier in each step), and then delivers the step's particle collisions, so a hook
// may stop, disable or destroy any emitter or collider.

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/fx/particle_collision.h"

namespace engine {
class World;
class Component;
}  // namespace engine
namespace engine::physics {
class PhysicsWorld;
}

namespace engine::fx {

class ParticleSystem;

class ParticleWorld final : public System {
  public:
    explicit ParticleWorld(World& world);
    void simulate(World& world, float fixedStep) override;

    void add(ParticleSystem& system);
    void remove(ParticleSystem& system);
    std::size_t systemCount() const { return mSystems.size(); }
    std::uint64_t collisionsDelivered() const { return mDelivered; }

  private:
    void deliver();

    physics::PhysicsWorld& mPhysics;
    std::vector<ParticleSystem*> mSystems;
    std::vector<ParticleCollision> mHits;
    std::vector<Ref<Component>> mHitRefs;  // system, collider of each hit
    std::uint64_t mDelivered = 0;
};

}  // namespace engine::fx
