// Putting out a fire: how each hit shrinks the flames and what the fire bar reads, the one
// success per fire and what it switches off, and water from a jet doing the hitting.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "game/flow/career_game_play_manager.h"
#include "game/world/extinguishable_particle_system.h"
#include "game/world/hose.h"
#include "game/world/water_hose_particles.h"

using namespace engine;
using game::flow::CareerGamePlayManager;
using game::world::ExtinguishableParticleSystem;
using game::world::Hose;
using game::world::WaterHoseParticles;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A career scene with the controller's fire-level objects and fires placed on demand.
class FireScene : public ::testing::Test {
  protected:
    FireScene() {
        w.prefs().setInt("CareerMode", 1);
        w.prefs().setInt("CareerLevel", 4);
        GameObject& c = w.createObject("controller");
        controller = &c.addComponent<CareerGamePlayManager>();
        controller->fireButton = w.createObject("fireButton");
        controller->successPanel = w.createObject("successPanel");
        controller->successPanel->setActive(false);
        controller->gameCanvas = w.createObject("gameCanvas");
        Hose::Hosing = Hose::iscolliding = false;
        CareerGamePlayManager::Inputgiven = false;
        w.frame(kFrame);
    }

    // A fire at `at` with flames of the given start sizes (its children, in order).
    ExtinguishableParticleSystem& fire(const std::string& name, std::vector<float> sizes,
                                       const Vec3& at = {0, 1, 10}) {
        GameObject& o = w.createObject(name);
        o.transform().setPosition(at);
        o.transform().setLocalScale({3, 2, 3});
        o.addComponent<physics::BoxCollider>();
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            GameObject& flame = w.createObject("flame" + std::to_string(i), &o.transform());
            auto& ps = flame.addComponent<fx::ParticleSystem>();
            ps.setStartSize(sizes[i]);
            ps.collision().enabled = false;
        }
        auto& f = o.addComponent<ExtinguishableParticleSystem>();
        w.frame(kFrame);
        return f;
    }

    float flame(ExtinguishableParticleSystem& f, std::size_t i) {
        return f.m_Systems[i]->startSize();
    }
    void hit(ExtinguishableParticleSystem& f, int times) {
        for (int i = 0; i < times; ++i)
            f.gameObject().sendMessage("Extinguish");
    }
    void run(double seconds) {
        for (long i = std::lround(seconds / kFrame); i > 0; --i)
            w.frame(kFrame);
    }

    World w;
    CareerGamePlayManager* controller = nullptr;
};

// Each hit takes 3 x the frame time off the first three flames; the fire bar is the first
// flame's share of its start size.
TEST_F(FireScene, EachHitShrinksTheFlamesAndTheBarFollowsTheFirst) {
    auto& f = fire("fire", {3.0f, 2.0f, 1.0f, 4.0f});
    ASSERT_EQ(f.m_Systems.size(), 4u);
    EXPECT_FLOAT_EQ(f.FireValue, 3.0f);
    const float perHit = 3.0f * w.time().deltaTime;

    struct Step {
        int hits;
        float first, second, third;
    };
    const Step steps[] = {
        {1, 3 - perHit, 2 - perHit, 1 - perHit},
        {9, 3 - 10 * perHit, 2 - 10 * perHit, 1 - 10 * perHit},
        // The smallest flame stops at nothing, never below.
        {15, 3 - 25 * perHit, 2 - 25 * perHit, 0},
    };
    for (const Step& s : steps) {
        hit(f, s.hits);
        EXPECT_NEAR(flame(f, 0), s.first, 1e-4f);
        EXPECT_NEAR(flame(f, 1), s.second, 1e-4f);
        EXPECT_NEAR(flame(f, 2), s.third, 1e-4f);
        EXPECT_NEAR(ExtinguishableParticleSystem::RemainingFire, s.first / 3.0f * 100, 1e-3f);
        EXPECT_NEAR(ExtinguishableParticleSystem::Extinguesvalueonthis,
                    100 - ExtinguishableParticleSystem::RemainingFire, 1e-3f);
    }
    // Only three flames burn: a fourth system (smoke) is left as it was.
    EXPECT_FLOAT_EQ(flame(f, 3), 4.0f);
    EXPECT_FALSE(f.ObjectiveComplete);
}

TEST_F(FireScene, TheBarFollowsWhicheverFireWasHitLast) {
    auto& small = fire("small", {2, 2, 2}, {-10, 1, 10});
    auto& big = fire("big", {4, 4, 4});
    hit(small, 20);
    const float smallLeft = ExtinguishableParticleSystem::RemainingFire;
    hit(big, 1);
    EXPECT_GT(ExtinguishableParticleSystem::RemainingFire, smallLeft);
    EXPECT_NEAR(ExtinguishableParticleSystem::RemainingFire, flame(big, 0) / 4 * 100, 1e-3f);
}

// Held or not, water shrinks the fire; only with the hose button held does it count as the
// hose hitting (which is what brings the popups).
TEST_F(FireScene, WaterCountsAsHosingOnlyWhileTheButtonIsHeld) {
    auto& f = fire("fire", {3, 3, 3});
    hit(f, 1);
    EXPECT_FALSE(Hose::iscolliding);
    EXPECT_LT(flame(f, 0), 3.0f);
    controller->Hosingtrue();
    hit(f, 1);
    EXPECT_TRUE(Hose::iscolliding);
    controller->Hosingfalse();
    EXPECT_FALSE(Hose::iscolliding);
}

TEST_F(FireScene, AFireOutReportsSuccessOnceThreeSecondsLater) {
    auto& f = fire("fire", {1, 1, 1});
    controller->Hosingtrue();
    const float perHit = 3.0f * w.time().deltaTime;
    const int hitsToPutOut = static_cast<int>(std::ceil(1.0f / perHit));
    hit(f, hitsToPutOut - 1);
    EXPECT_FALSE(f.ObjectiveComplete);
    hit(f, 1);
    ASSERT_TRUE(f.ObjectiveComplete);
    EXPECT_FLOAT_EQ(ExtinguishableParticleSystem::RemainingFire, 0);
    // At once: the hose button goes and the hose stops.
    EXPECT_FALSE(controller->fireButton->activeSelf());
    EXPECT_FALSE(Hose::Hosing);
    EXPECT_FALSE(CareerGamePlayManager::Inputgiven);

    // Holding the hose on the dead fire again: no second success, no hose hitting.
    controller->Hosingtrue();
    hit(f, 5);
    EXPECT_FALSE(Hose::iscolliding);
    EXPECT_EQ(w.log().count("Fire 'fire' is out"), 1u);

    run(2.9);
    EXPECT_FALSE(controller->successPanel->activeSelf());
    run(0.2);
    EXPECT_TRUE(controller->successPanel->activeSelf());
    EXPECT_EQ(w.log().count("Fire 'fire' is out"), 1u);
}

TEST_F(FireScene, AFireOutSwitchesOffItsIdentityOnlyWhenCrackingBoxIsSet) {
    for (bool cracking : {false, true}) {
        GameObject& door = w.createObject("door");
        auto& f = fire("fire", {0.1f, 1, 1});
        f.CrackingBox = cracking;
        f.Identity.emplace_back(door);
        hit(f, 5);
        ASSERT_TRUE(f.ObjectiveComplete);
        EXPECT_EQ(door.activeSelf(), !cracking) << "CrackingBox " << cracking;
    }
}

TEST_F(FireScene, BadFiresAndNonFiresIgnoreTheWater) {
    // A fire object with no flames at all: one line at start, and hits do nothing.
    GameObject& empty = w.createObject("emptyFire");
    auto& f = empty.addComponent<ExtinguishableParticleSystem>();
    w.frame(kFrame);
    EXPECT_EQ(w.log().count("Fire 'emptyFire' has no particle system; the water cannot put it out"),
              1u);
    ExtinguishableParticleSystem::RemainingFire = 42;
    hit(f, 10);
    EXPECT_FLOAT_EQ(ExtinguishableParticleSystem::RemainingFire, 42);
    EXPECT_FALSE(f.ObjectiveComplete);
    // A fire that starts with no flame cannot be "out" by a division by nothing.
    auto& unlit = fire("unlit", {0, 1, 1});
    hit(unlit, 3);
    EXPECT_FALSE(unlit.ObjectiveComplete);
    EXPECT_FLOAT_EQ(ExtinguishableParticleSystem::RemainingFire, 42);
    // An object with no fire takes the message without a receiver.
    GameObject& wall = w.createObject("wall");
    EXPECT_FALSE(wall.sendMessage("Extinguish"));
    EXPECT_TRUE(controller->fireButton->activeSelf());
}

// The water itself: a jet aimed at a fire puts it out, and pushes a loose box it hits.
TEST_F(FireScene, AJetHittingAFireShrinksItAndPushesBodies) {
    auto& f = fire("fire", {3, 3, 3}, {0, 1, 10});
    GameObject& crate = w.createObject("crate");
    crate.transform().setPosition({6, 1, 10});
    crate.addComponent<physics::BoxCollider>();
    auto& body = crate.addComponent<physics::RigidBody>();
    body.setUseGravity(false);

    auto aim = [&](const std::string& name, const Vec3& from) -> fx::ParticleSystem& {
        GameObject& nozzle = w.createObject(name);
        nozzle.transform().setPosition(from);  // forward is +Z, straight at its target
        auto& jet = nozzle.addComponent<fx::ParticleSystem>();
        jet.setStartSpeed(20);
        jet.setConeAngle(0);
        jet.setEmissionRate(30);
        nozzle.addComponent<WaterHoseParticles>();
        return jet;
    };
    aim("fireJet", {0, 1, 0});
    aim("crateJet", {6, 1, 0});
    run(1.0);
    EXPECT_LT(flame(f, 0), 3.0f);
    EXPECT_LT(ExtinguishableParticleSystem::RemainingFire, 100);
    EXPECT_GT(body.velocity().z, 0.1f);
    const Vec3 last = WaterHoseParticles::position;
    EXPECT_TRUE(last == f.transform().position() || last == crate.transform().position());
}

}  // namespace
