#pragma once
// Particles: a ParticleSystem emits particles from its object into the world (they do not
// follow the emitter once emitted), moves them under gravity and lets them collide with
// colliders by casting each particle's step through the physics world. A hit goes to the
// particle-collision hook of the emitting object's components and the hit object's; the
// particle then dies or bounces. Particles live in a pool sized once (maxParticles), so a
// running system allocates nothing. Emission draws on the world's seeded random source,
// and particles advance in the fixed physics step (after the physics world has stepped),
// so runs repeat exactly. Particle state is readable for drawing through particles().
// Disabling the system or deactivating its object clears its particles; enabling it again
// plays it when playOnAwake is set.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/fx/particle_collision.h"
#include "engine/physics/raycast_hit.h"

namespace engine::physics {
class PhysicsWorld;
}

namespace engine::fx {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    Vec4 colour{1};
    float size = 1;
    float age = 0;
    float lifetime = 1;
};

struct ParticleCollisionSettings {
    bool enabled = true;
    int layerMask = physics::kAllLayers;
    physics::QueryTriggers triggers = physics::QueryTriggers::Ignore;
    bool killOnCollision = true;  // otherwise the particle bounces
    float bounce = 0.5f;          // share of the speed into the surface given back
    float dampen = 0.0f;          // share of the whole speed lost at each bounce
    bool sendCollisionMessages = true;
};

class ParticleSystem : public Component {
  public:
    ParticleSystem();

    // ---- starting values of each new particle ----
    float startSize() const { return mStartSize; }
    void setStartSize(float size);
    float startSpeed() const { return mStartSpeed; }
    void setStartSpeed(float speed);
    float startLifetime() const { return mStartLifetime; }
    void setStartLifetime(float seconds);
    const Vec4& startColour() const { return mStartColour; }
    void setStartColour(const Vec4& colour) { mStartColour = colour; }
    // Particles fade from the start colour to this one over their life.
    const Vec4& endColour() const { return mEndColour; }
    void setEndColour(const Vec4& colour) { mEndColour = colour; }
    // Multiplies the physics world's gravity.
    float gravityModifier() const { return mGravityModifier; }
    void setGravityModifier(float m) { mGravityModifier = m; }
    std::size_t maxParticles() const { return mMaxParticles; }
    // Resizes the pool; particles beyond the new size are dropped.
    void setMaxParticles(std::size_t n);
    bool playOnAwake() const { return mPlayOnAwake; }
    void setPlayOnAwake(bool play) { mPlayOnAwake = play; }

    // ---- emission ----
    float emissionRate() const { return mEmissionRate; }
    void setEmissionRate(float perSecond);
    bool emissionEnabled() const { return mEmissionEnabled; }
    void setEmissionEnabled(bool on) { mEmissionEnabled = on; }

    // ---- shape: a cone along the object's forward ----
    float coneAngle() const { return mConeAngle; }  // half-angle, degrees
    void setConeAngle(float degrees);
    float coneRadius() const { return mConeRadius; }  // radius of the emitting disc
    void setConeRadius(float radius);

    // ---- collision ----
    ParticleCollisionSettings& collision() { return mCollision; }
    const ParticleCollisionSettings& collision() const { return mCollision; }

    // ---- playback ----
    void play();
    // Stops emitting; live particles run out their lives unless `clearParticles`.
    void stop(bool clearParticles = false);
    bool isPlaying() const { return mPlaying; }
    bool isEmitting() const { return mPlaying && mEmissionEnabled; }
    void clear() { mParticles.clear(); }
    // Emits `count` particles now (as many as the pool has room for).
    void emit(int count);

    // ---- drawing ----
    // A system that is not drawn still emits, moves and collides.
    bool rendered() const { return mRendered; }
    void setRendered(bool on) { mRendered = on; }

    // ---- state, for drawing ----
    std::span<const Particle> particles() const { return mParticles; }
    std::size_t particleCount() const { return mParticles.size(); }

    void onEnable() override;
    void onDisable() override;

    // Called by the ParticleWorld each fixed step; appends this step's hits.
    void advance(float dt, physics::PhysicsWorld& physics, std::vector<ParticleCollision>& hits);

  private:
    void spawn(float age);
    void refuse(const char* what) const;

    std::vector<Particle> mParticles;
    float mStartSize = 1;
    float mStartSpeed = 5;
    float mStartLifetime = 5;
    Vec4 mStartColour{1};
    Vec4 mEndColour{1};
    float mGravityModifier = 0;
    std::size_t mMaxParticles = 1000;
    bool mPlayOnAwake = true;
    float mEmissionRate = 10;
    bool mEmissionEnabled = true;
    float mConeAngle = 25;
    float mConeRadius = 0;
    ParticleCollisionSettings mCollision;
    bool mRendered = true;
    bool mPlaying = false;
    bool mRegistered = false;
    float mEmitDebt = 0;
};

}  // namespace engine::fx
