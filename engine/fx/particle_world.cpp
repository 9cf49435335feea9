/*
 * Steps the registered particle systems, then hands the hits they gathered to the components of
 * both objects involved. All systems finish stepping before deliver runs the first hook, so a hook
 * that adds or removes systems does not disturb the walk over the list.
 */
#include "engine/fx/particle_world.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/physics_world.h"

namespace engine::fx {

namespace {

template <class Fn>
void forEachLive(GameObject& object, Fn&& fn) {
    const auto& components = object.components();
    // Walked by index, with the size read again each time, since a hook may add components and so
    // move the array.
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (object.destroyed()) return;
        Component* c = components[i].get();
        if (c && c->isActiveAndEnabled()) fn(*c);
    }
}

}  // namespace

ParticleWorld::ParticleWorld(World& world) : mPhysics(world.ensureSystem<physics::PhysicsWorld>()) {
    mHits.reserve(64);
    mHitRefs.reserve(128);
}

void ParticleWorld::add(ParticleSystem& system) {
    if (std::find(mSystems.begin(), mSystems.end(), &system) == mSystems.end())
        mSystems.push_back(&system);
}

void ParticleWorld::remove(ParticleSystem& system) {
    mSystems.erase(std::remove(mSystems.begin(), mSystems.end(), &system), mSystems.end());
}

void ParticleWorld::simulate(World&, float fixedStep) {
    if (!(fixedStep > 0)) return;
    mHits.clear();
    mHitRefs.clear();
    for (ParticleSystem* s : mSystems)
        s->advance(fixedStep, mPhysics, mHits);
    deliver();
}

void ParticleWorld::deliver() {
    if (mHits.empty()) return;
    // Hooks may destroy emitters or colliders: hold weak references for the whole batch.
    for (const ParticleCollision& h : mHits) {
        mHitRefs.emplace_back(static_cast<Component*>(h.system));
        mHitRefs.emplace_back(static_cast<Component*>(h.collider));
    }
    for (std::size_t i = 0; i < mHits.size(); ++i) {
        // References lie in pairs, in the order of the hits: hit 3 uses entries 6 and 7.
        if (!mHitRefs[2 * i] || !mHitRefs[2 * i + 1]) continue;
        const ParticleCollision& h = mHits[i];
        forEachLive(*h.emitter, [&](Component& c) { c.onParticleCollision(h); });
        // Tested again because the emitter's hooks may have destroyed the collider. When both
        // objects are the same, its components are told once.
        if (h.other != h.emitter && mHitRefs[2 * i + 1])
            forEachLive(*h.other, [&](Component& c) { c.onParticleCollision(h); });
        ++mDelivered;
    }
    mHits.clear();
    mHitRefs.clear();
}

}  // namespace engine::fx
