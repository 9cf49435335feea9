// PlayerDamage: blows from enemy hands lower the health bar once per 1.5 s, and the first
// empty bar kills the hero once.

#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/sphere_collider.h"
#include "mission_hero_scene.h"

namespace {

using namespace missionhero;

// Pushes a small trigger sphere into the hero's chest and out again to check how blows lower the
// health bar. The tests build a scene first and a Fist on it second, so the scene outlives the
// reference and the object pointer that the Fist keeps. strike() spends three frames on a blow,
// and scene.run() then lets time pass to stay inside the cooldown or get beyond it.
class Fist {
  public:
    Fist(MissionHeroScene& scene, const std::string& tag) : mScene(scene) {
        GameObject& o = scene.world.createObject("fist");
        o.setTag(tag);
        o.transform().setPosition(kAway);
        auto& s = o.addComponent<physics::SphereCollider>();
        s.setRadius(0.2f);
        s.setTrigger(true);
        mFist = &o;
    }
    // Into the hero's chest and out again.
    void strike() {
        mFist->transform().setPosition(Vec3(0, 1.2f, 0));
        mScene.world.frame(kStep);
        mScene.world.frame(kStep);
        mFist->transform().setPosition(kAway);
        mScene.world.frame(kStep);
    }

  private:
    static constexpr Vec3 kAway{0, 1.2f, 5};
    MissionHeroScene& mScene;
    GameObject* mFist;
};

TEST(PlayerDamage, OnlyEnemyHandsHurt) {
    // The tag must match exactly, so a different case ("enemyhand") or a mere prefix ("Enemy") has
    // to leave the bar full.
    for (const char* tag : {"EnemyHand", "enemyhand", "Enemy", "PlayerHand", "Untagged"}) {
        MissionHeroScene scene(1);
        Fist fist(scene, tag);
        fist.strike();
        const bool hurts = std::string(tag) == "EnemyHand";
        EXPECT_NEAR(scene.health(), hurts ? 0.95f : 1.0f, 1e-4f) << tag;
    }
}

TEST(PlayerDamage, OneBlowCountsPerCooldownWithItsReaction) {
    MissionHeroScene scene(1);
    Fist fist(scene, "EnemyHand");
    auto* anim = scene.hero->getComponent<anim::Animator>();
    fist.strike();
    EXPECT_NEAR(scene.health(), 0.95f, 1e-4f);
    EXPECT_TRUE(anim->getBool("Hitme"));
    EXPECT_FALSE(scene.damage->HealthDown);

    scene.run(0.5);
    fist.strike();
    EXPECT_NEAR(scene.health(), 0.95f, 1e-4f) << "a blow within 1.5 s counts";
    scene.run(1.0);
    // HealthDown is false while the cooldown runs and true once another blow may count. The 0.5 s
    // and 1.0 s runs plus the second strike's frames add up to more than 1.5 s.
    EXPECT_TRUE(scene.damage->HealthDown);
    EXPECT_FALSE(anim->getBool("Hitme"));
    fist.strike();
    EXPECT_NEAR(scene.health(), 0.90f, 1e-4f);
}

TEST(PlayerDamage, TheFirstEmptyBarKillsOnceAndFailsOnce) {
    MissionHeroScene scene(1);
    Fist fist(scene, "EnemyHand");
    // 0.05 is what one blow takes, so a single strike empties the bar.
    scene.controller->healthBar->setFillAmount(0.05f);
    fist.strike();
    EXPECT_LE(scene.health(), 0.0f);
    EXPECT_TRUE(scene.damage->defeated());
    EXPECT_TRUE(scene.active("failPanel"));
    EXPECT_EQ(scene.world.time().timeScale, 0);

    // Back in play (as a revive would), the next blows only hurt.
    scene.controller->failPanel->setActive(false);
    scene.world.setTimeScale(1);
    scene.run(1.6);
    fist.strike();
    // The bar is already empty and cannot show a hit, so the restarted cooldown is the evidence
    // that the blow was accepted.
    EXPECT_FALSE(scene.damage->HealthDown) << "the blow still lands";
    EXPECT_FALSE(scene.active("failPanel"));
    EXPECT_EQ(scene.world.time().timeScale, 1);
}

TEST(PlayerDamage, TwentyBlowsFromAFullBarTakeTheirTime) {
    MissionHeroScene scene(1);
    Fist fist(scene, "EnemyHand");
    // One strike every 0.5 s: only every third lands.
    int strikes = 0;
    while (!scene.damage->defeated() && strikes < 100) {
        fist.strike();
        // strike() has already used three steps, so subtracting them keeps the strikes exactly 0.5
        // s apart.
        scene.run(0.5 - 3 * kStep);
        ++strikes;
    }
    EXPECT_TRUE(scene.damage->defeated());
    // Twenty blows of 0.05 empty the bar, with 19 cooldowns between them: 19 * 1.5 = 28.5 s.
    EXPECT_GE(scene.world.time().time, 28.5);
    EXPECT_NEAR(scene.health(), 0.0f, 1e-4f);
}

}  // namespace
