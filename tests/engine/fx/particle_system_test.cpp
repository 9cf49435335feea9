/*
 * Fires a particle jet at a crate in a small world and checks emission, flight, collisions, ageing
 * and the pool limit. The fixture builds the scene, the tests adjust the jet, and then whole
 * frames are run before the recorded hits and live particles are read. Probes on the nozzle and on
 * the crate store the collision events for later checks. Settings must be made before the frames
 * that should show them, because particles are emitted and moved only as the world advances or
 * emit is called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/particle_world.h"
#include "engine/physics/physics_world.h"

namespace engine::fx {
namespace {

using physics::BoxCollider;

// Keeps every particle collision its object hears about.
struct HitProbe : Component {
    // Events are stored by value, so they can be checked after the frames that delivered them.
    std::vector<ParticleCollision> hits;
    void onParticleCollision(const ParticleCollision& c) override { hits.push_back(c); }
};

// A nozzle at (0, 1, 0) facing +Z and a 2 m crate at (0, 1, 5): its near face is z = 4.
class ParticleTest : public ::testing::Test {
  protected:
    World world;
    GameObject* nozzle = nullptr;
    GameObject* crate = nullptr;
    ParticleSystem* jet = nullptr;
    HitProbe* nozzleHits = nullptr;
    HitProbe* crateHits = nullptr;

    void SetUp() override { build(world); }

    // Fills whichever world is passed and points the fixture's members at the new objects, so a
    // second call redirects jet, crate and the probes. The world owns the objects. Layer 5 lets a
    // test mask out the crate alone.
    void build(World& w) {
        crate = &w.createObject("crate");
        crate->transform().setPosition({0, 1, 5});
        crate->addComponent<BoxCollider>().setSize({2, 2, 2});
        crate->setLayer(5);
        crateHits = &crate->addComponent<HitProbe>();
        nozzle = &w.createObject("nozzle");
        nozzle->transform().setPosition({0, 1, 0});
        jet = &nozzle->addComponent<ParticleSystem>();
        jet->setStartSpeed(10);
        jet->setStartLifetime(2);
        jet->setEmissionRate(100);
        jet->setConeAngle(5);
        jet->setGravityModifier(0.5f);
        nozzleHits = &nozzle->addComponent<HitProbe>();
    }
    void run(World& w, float seconds) {
        // Adding 0.5 rounds to the nearest frame count, so 0.2 s gives 12 frames even if the
        // product falls just under 12.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i)
            w.frame(1.0 / 60);
    }
    void run(float seconds) { run(world, seconds); }
    float farthestZ() const {
        // With no particles this stays at -1e9: a check for "less than" then passes on an empty
        // pool, while a check for "greater than" fails.
        float z = -1e9f;
        for (const Particle& p : jet->particles())
            z = std::max(z, p.position.z);
        return z;
    }
};

TEST_F(ParticleTest, WaterJetReportsHitsOnTheCrateFace) {
    run(1);
    // 100 particles a second fly about 0.4 s to the face, so roughly 60 of the first second's
    // particles arrive; 40 leaves room for the spread.
    ASSERT_GT(nozzleHits->hits.size(), 40u);
    EXPECT_EQ(crateHits->hits.size(), nozzleHits->hits.size()) << "both ends hear every hit";
    float meanY = 0;
    for (const ParticleCollision& h : nozzleHits->hits) {
        EXPECT_NEAR(h.intersection.z, 4.0f, 1e-3f);
        EXPECT_LE(std::abs(h.intersection.x), 1.0f);
        EXPECT_NEAR(h.normal.z, -1.0f, 1e-3f);
        EXPECT_EQ(h.collider, crate->getComponent<BoxCollider>());
        EXPECT_EQ(h.other, crate);
        EXPECT_EQ(h.system, jet);
        EXPECT_EQ(h.emitter, nozzle);
        EXPECT_GT(h.velocity.z, 9.0f);
        meanY += h.intersection.y / static_cast<float>(nozzleHits->hits.size());
    }
    // 0.4 s of flight under half gravity drops a particle g t^2 / 4 = 0.39 m.
    EXPECT_NEAR(meanY, 1.0f - 0.39f, 0.1f);
    EXPECT_LT(farthestZ(), 4.0f) << "particles die on the face";
    EXPECT_EQ(crateHits->hits[0].intersection, nozzleHits->hits[0].intersection);
}

TEST_F(ParticleTest, CollisionMaskCanLetTheJetThrough) {
    // The mask has every bit set except the crate's layer.
    jet->collision().layerMask = ~physics::layerBit(5);
    run(1);
    EXPECT_TRUE(nozzleHits->hits.empty());
    EXPECT_TRUE(crateHits->hits.empty());
    // A second at speed 10 carries the oldest particles to about z = 10, beyond the crate's far
    // side at z = 6.
    EXPECT_GT(farthestZ(), 6.0f);
}

TEST_F(ParticleTest, BouncingParticlesComeBackOffTheFace) {
    jet->collision().killOnCollision = false;
    // A bounce of 1 keeps the full speed. Within the 5 degree cone the forward part is at least 10
    // cos 5 = 9.96, so a reflected particle moves at less than -9 along z.
    jet->collision().bounce = 1;
    jet->setGravityModifier(0);
    run(1);
    ASSERT_FALSE(nozzleHits->hits.empty());
    int returning = 0;
    for (const Particle& p : jet->particles())
        returning += p.velocity.z < -9.0f;
    EXPECT_GT(returning, 20);
    EXPECT_LT(farthestZ(), 4.0f);
    EXPECT_GT(jet->particleCount(), 90u) << "nothing died: lifetime is 2 s";
}

TEST_F(ParticleTest, StartSizeChangesOnlyNewParticles) {
    // Without collisions and within the 2 s lifetime no particle dies, so the number of old, small
    // ones must stay exactly as it was.
    jet->collision().enabled = false;
    run(0.2f);
    const std::size_t before = jet->particleCount();
    jet->setStartSize(3);
    EXPECT_FLOAT_EQ(jet->startSize(), 3.0f);
    run(0.2f);
    int small = 0, large = 0;
    for (const Particle& p : jet->particles())
        (p.size == 1.0f ? small : large)++;
    EXPECT_EQ(small, static_cast<int>(before));
    EXPECT_GT(large, 10);
    // This outlasts the lifetime of 2 s, so the particles from before the size change are gone.
    run(2.5f);
    for (const Particle& p : jet->particles())
        EXPECT_EQ(p.size, 3.0f);
}

TEST_F(ParticleTest, ColourFadesOverLifeAndParticlesDieOfAge) {
    jet->collision().enabled = false;
    jet->setStartLifetime(1);
    jet->setEndColour({1, 1, 1, 0});
    run(0.5f);
    float oldest = 0;
    for (const Particle& p : jet->particles()) {
        // With a lifetime of 1 s the age equals the fraction of life spent, and alpha runs from 1
        // to 0 along it.
        EXPECT_NEAR(p.colour.w, 1.0f - p.age, 1e-4f);
        oldest = std::max(oldest, p.age);
    }
    EXPECT_NEAR(oldest, 0.5f, 0.03f);
    run(1);
    for (const Particle& p : jet->particles())
        EXPECT_LT(p.age, 1.0f);
    EXPECT_NEAR(static_cast<float>(jet->particleCount()), 100.0f, 3.0f) << "rate x lifetime";
}

TEST_F(ParticleTest, StopPlayAndThePoolCap) {
    EXPECT_TRUE(jet->isPlaying());
    jet->collision().enabled = false;
    run(0.5f);
    jet->stop();
    EXPECT_FALSE(jet->isPlaying());
    const std::size_t live = jet->particleCount();
    run(0.5f);
    EXPECT_EQ(jet->particleCount(), live) << "no new particles, none old enough to die";
    // The youngest particle is now 2.5 s old, past its lifetime, and nothing new has been emitted.
    run(2);
    EXPECT_EQ(jet->particleCount(), 0u);

    // At 1000 a second the first frame alone asks for about 16 particles, so the pool fills at
    // once. What does not fit is dropped, from the steady emission and from emit alike.
    jet->setMaxParticles(10);
    jet->setEmissionRate(1000);
    jet->play();
    run(0.5f);
    EXPECT_EQ(jet->particleCount(), 10u);
    jet->emit(5);
    EXPECT_EQ(jet->particleCount(), 10u);
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
    World other;
    // The pointer is saved before build redirects jet to the second world.
    ParticleSystem* first = jet;
    build(other);
    ParticleSystem* second = jet;
    run(world, 1);
    run(other, 1);
    ASSERT_EQ(first->particleCount(), second->particleCount());
    for (std::size_t i = 0; i < first->particleCount(); ++i) {
        // Equality is exact here: the same seed and the same frame steps must repeat the same
        // arithmetic.
        EXPECT_EQ(first->particles()[i].position, second->particles()[i].position);
        EXPECT_EQ(first->particles()[i].velocity, second->particles()[i].velocity);
    }
}

// Switches off the collider it sits beside at the first particle that hits it.
struct Shield : Component {
    int hits = 0;
    void onParticleCollision(const ParticleCollision& c) override {
        ++hits;
        c.collider->setEnabled(false);
    }
};

TEST_F(ParticleTest, AHookMaySwitchOffTheColliderThatWasHit) {
    Shield& shield = crate->addComponent<Shield>();
    run(1);
    EXPECT_GE(shield.hits, 1);
    // Hits already made in the same step are still delivered; none after.
    EXPECT_LE(shield.hits, 4);
    // Particles behind the first hit find the collider off and fly on past the crate.
    EXPECT_GT(farthestZ(), 6.0f);
}

}  // namespace
}  // namespace engine::fx
