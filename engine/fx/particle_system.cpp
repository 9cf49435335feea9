/*
 * Emits particles into a pool of limited size and moves them one step at a time. Enabling a system
 * registers it with the ParticleWorld, whose fixed step then calls advance: births come first,
 * through spawn, then ageing, gravity, collision and colour. Hits are only appended to the
 * caller's list, so advance itself runs no collision hook while it walks the pool. Removal fills
 * the gap with the last particle, so the pool's order is not kept.
 */
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/fx/particle_world.h"
#include "engine/physics/physics_world.h"

namespace engine::fx {

ParticleSystem::ParticleSystem() {
    mParticles.reserve(mMaxParticles);
}

void ParticleSystem::refuse(const char* what) const {
    world().log().warn("ParticleSystem on '{}': {}", gameObject().name(), what);
}

void ParticleSystem::setStartSize(float size) {
    // The negated test also refuses NaN, for which every comparison is false.
    if (!(size >= 0)) return refuse("start size must not be negative; kept the previous size");
    mStartSize = size;
}

void ParticleSystem::setStartSpeed(float speed) {
    if (!std::isfinite(speed)) return refuse("start speed must be a number; kept the previous");
    mStartSpeed = speed;
}

void ParticleSystem::setStartLifetime(float seconds) {
    if (!(seconds > 0)) return refuse("start lifetime must be positive; kept the previous");
    mStartLifetime = seconds;
}

void ParticleSystem::setMaxParticles(std::size_t n) {
    mMaxParticles = n;
    if (mParticles.size() > n) mParticles.resize(n);
    // Cutting the capacity before reserving lets a lower limit give memory back. The pool may
    // move, so a span taken from particles() earlier must not be used afterwards.
    mParticles.shrink_to_fit();
    mParticles.reserve(n);
}

void ParticleSystem::setEmissionRate(float perSecond) {
    if (!(perSecond >= 0)) return refuse("emission rate must not be negative; kept the previous");
    mEmissionRate = perSecond;
}

void ParticleSystem::setConeAngle(float degrees) {
    if (!(degrees >= 0 && degrees <= 180))
        return refuse("cone angle runs 0..180 degrees; kept the previous angle");
    mConeAngle = degrees;
}

void ParticleSystem::setConeRadius(float radius) {
    if (!(radius >= 0)) return refuse("cone radius must not be negative; kept the previous");
    mConeRadius = radius;
}

void ParticleSystem::play() {
    mPlaying = true;
}

void ParticleSystem::stop(bool clearParticles) {
    mPlaying = false;
    // Drops the fraction of a particle still owed, so a later play() counts from zero.
    mEmitDebt = 0;
    if (clearParticles) clear();
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i)
        spawn(0);
}

void ParticleSystem::onEnable() {
    world().ensureSystem<ParticleWorld>().add(*this);
    mRegistered = true;
    if (mPlayOnAwake) play();
}

void ParticleSystem::onDisable() {
    if (mRegistered) world().ensureSystem<ParticleWorld>().remove(*this);
    mRegistered = false;
    mPlaying = false;
    mEmitDebt = 0;
    clear();
}

// A new particle at the emitter. A negative `age` means it is born that long into the next
// advance, and moves only for the rest of that step.
void ParticleSystem::spawn(float age) {
    if (mParticles.size() >= mMaxParticles) return;
    Random& rnd = world().random();
    const Transform& t = transform();
    // Uniform over the spherical cap of the cone, around +Z.
    const float cosMax = std::cos(mConeAngle * kDegToRad);
    // Equal steps of the cosine cover equal areas of a sphere, which makes the directions even. An
    // angle of 0 gives cosMax 1 and a straight jet; 180 gives -1 and the whole sphere.
    const float cosTheta = 1.0f - rnd.value() * (1.0f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = rnd.range(0.0f, 2.0f * kPi);
    const Vec3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    Vec3 offset(0);
    if (mConeRadius > 0) {
        // The square root evens out the disc: a quarter of its area lies within half its radius,
        // so a draw of 0.25 gives 0.5 of the radius.
        const float r = mConeRadius * std::sqrt(rnd.value());
        const float a = rnd.range(0.0f, 2.0f * kPi);
        offset = Vec3(r * std::cos(a), r * std::sin(a), 0);
    }
    const Quat rot = t.rotation();
    Particle p;
    p.position = t.position() + rot * (offset * t.lossyScale());
    p.velocity = rot * local * mStartSpeed;
    p.colour = mStartColour;
    p.size = mStartSize;
    p.lifetime = mStartLifetime;
    p.age = std::min(age, 0.0f);
    mParticles.push_back(p);
}

void ParticleSystem::advance(float dt, physics::PhysicsWorld& physics,
                             std::vector<ParticleCollision>& hits) {
    if (isEmitting() && mEmissionRate > 0) {
        // At 10 per second and a step of 0.02 s the debt grows by 0.2, so a particle is born about
        // every fifth step.
        mEmitDebt += mEmissionRate * dt;
        const int n = static_cast<int>(mEmitDebt);
        mEmitDebt -= static_cast<float>(n);
        // Spread the births over the step so a fast jet is a stream, not a row of clumps.
        for (int k = 0; k < n; ++k)
            spawn(dt * (static_cast<float>(n - k) - 0.5f) / static_cast<float>(n) - dt);
    }
    const Vec3 gravity = physics.gravity() * mGravityModifier;
    const ParticleCollisionSettings& col = mCollision;
    for (std::size_t i = 0; i < mParticles.size();) {
        Particle& p = mParticles[i];
        // Born this step: move only for the part of the step after its birth.
        float t = dt;
        if (p.age < 0) {
            // With a step of 0.02 s and two births the ages are -0.005 and -0.015, so the
            // particles move for 0.015 s and 0.005 s.
            t = dt + p.age;
            p.age = 0;
        }
        p.age += t;
        if (p.age >= p.lifetime) {
            // The last particle takes this slot, and `i` stays put so that it is handled next.
            p = mParticles.back();
            mParticles.pop_back();
            continue;
        }
        p.velocity += gravity * t;
        const Vec3 step = p.velocity * t;
        const float len = glm::length(step);
        std::optional<physics::RaycastHit> hit;
        if (col.enabled && len > 1e-7f)
            hit = physics.raycast(p.position, step / len, len, col.layerMask, col.triggers);
        if (hit) {
            // Recorded before the particle is removed or bounced, so the hit carries the velocity
            // at impact.
            if (col.sendCollisionMessages)
                hits.push_back({this, &gameObject(), hit->collider, hit->gameObject, hit->point,
                                hit->normal, p.velocity});
            if (col.killOnCollision) {
                p = mParticles.back();
                mParticles.pop_back();
                continue;
            }
            const Vec3 n = hit->normal;
            const Vec3 into = glm::dot(p.velocity, n) * n;
            // With normal (0,1,0), velocity (2,-4,0), bounce 0.5 and no dampening, `into` is
            // (0,-4,0) and the result is (2,2,0).
            p.velocity = (p.velocity - into - into * col.bounce) * (1.0f - col.dampen);
            p.position = hit->point + n * 1e-3f;
        } else {
            p.position += step;
        }
        p.colour = glm::mix(mStartColour, mEndColour, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
        ++i;
    }
}

}  // namespace engine::fx
