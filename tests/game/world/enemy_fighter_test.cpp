// Enemy fighters: each keeps its own health, blows count once a second and only from the
// hero's striking fists, they chase and strike with their limbs switched on only then, a
// death is counted once with the career controller, and a fighter whose hero is gone idles.

#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_output.h"
#include "game/world/enemy_controller.h"
#include "game/world/enemy_damage.h"
#include "street_fight_scene.h"

namespace streetfight {
namespace {

using game::world::EnemyController;
using game::world::EnemyDamage;

// Gives null once the fighter is defeated, because the component is removed then. Callers that may
// meet a fallen fighter have to check.
EnemyDamage* damageOf(GameObject& o) {
    return o.getComponent<EnemyDamage>();
}

// True as soon as one limb's collider is on, so a false result means that all of them are off.
bool anyLimbOn(GameObject& o) {
    for (const auto& limb : o.getComponent<EnemyController>()->HitColliders)
        if (limb->getComponent<physics::BoxCollider>()->enabled()) return true;
    return false;
}

TEST(EnemyFighter, OneDeathLeavesTheOthersAtTheirOwnHealth) {
    StreetScene s;
    GameObject& thug = s.fighter("Enemy", Vec3(2.5f, 0, 0));
    GameObject& zombie = s.fighter("Zombie", Vec3(-2.5f, 0, 0));
    GameObject& alien = s.fighter("Allien", Vec3(0, 0, 2.5f));
    s.step(2);
    // Each blow takes 25, so four empty the 100. The second between them is needed, or the later
    // ones would not count.
    for (int i = 0; i < 4; ++i) {
        s.strike(thug);
        s.run(1.0);
    }
    EXPECT_TRUE(thug.getComponent<EnemyController>()->defeated());
    EXPECT_EQ(damageOf(thug), nullptr);
    for (GameObject* other : {&zombie, &alien}) {
        ASSERT_NE(damageOf(*other), nullptr);
        EXPECT_FLOAT_EQ(damageOf(*other)->Health, 100.0f) << other->name();
        EXPECT_FALSE(other->getComponent<EnemyController>()->defeated());
        // The navigation agent is what moves a fighter, so an enabled one shows that it is still
        // in the fight.
        EXPECT_TRUE(agent(*other).enabled()) << other->name() << " stopped fighting";
    }
    // The next fighter takes the full four blows, not one.
    s.strike(zombie);
    // 100 - 25 = 75: the blows on the first fighter were not charged to this one.
    EXPECT_FLOAT_EQ(damageOf(zombie)->Health, 75.0f);
    EXPECT_FALSE(zombie.getComponent<EnemyController>()->defeated());
}

// How a second contact is taken, by what touches, whether the hero strikes, and how long
// after the first accepted blow.
struct SecondContact {
    const char* what;
    bool punchHeld;
    // Seconds between the first accepted blow and the second contact.
    double after;
    float healthLeft;
};

class SecondContactTest : public ::testing::TestWithParam<SecondContact> {};

TEST_P(SecondContactTest, CountsOnlyStrikingFistsOnceASecond) {
    const SecondContact& c = GetParam();
    StreetScene s;
    GameObject& thug = s.fighter("Enemy", Vec3(2.5f, 0, 0));
    s.step(2);
    s.strike(thug);
    // Makes sure the first blow was accepted, since the waiting time of the second is measured
    // from it.
    ASSERT_FLOAT_EQ(damageOf(thug)->Health, 75.0f);
    s.run(c.after);
    s.strike(thug, c.punchHeld);
    EXPECT_FLOAT_EQ(damageOf(thug)->Health, c.healthLeft) << c.what;
}

// The tests are named by index because the descriptions contain spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(Blows, SecondContactTest,
                         ::testing::Values(SecondContact{"a blow within the second", true, 0.3, 75},
                                           SecondContact{"a blow after the second", true, 1.0, 50},
                                           SecondContact{"a fist that does not strike", false, 1.0,
                                                         75}),
                         [](const auto& tc) { return std::to_string(tc.index); });

TEST(EnemyFighter, AnythingButTheHerosFistIsIgnored) {
    StreetScene s;
    GameObject& thug = s.fighter("Enemy", Vec3(2.5f, 0, 0));
    s.step(2);
    // The same fist with another tag touches in the same way, so only the tag can make the
    // difference.
    s.fist->setTag("EnemyHand");
    s.strike(thug);
    EXPECT_FLOAT_EQ(damageOf(thug)->Health, 100.0f);
}

TEST(EnemyFighter, WithoutABarItOnlyFlinches) {
    StreetScene s;
    scenes::characters::FighterSettings noBar;
    noBar.healthBar = false;
    GameObject& thug = s.fighter("Enemy", Vec3(2.5f, 0, 0), noBar);
    s.step(2);
    // Five blows a second apart would be 5 × 25 = 125, more than enough to defeat a fighter that
    // has a bar.
    for (int i = 0; i < 5; ++i) {
        s.strike(thug);
        s.run(1.0);
    }
    EXPECT_FLOAT_EQ(damageOf(thug)->Health, 100.0f);
    EXPECT_FALSE(thug.getComponent<EnemyController>()->defeated());
}

TEST(EnemyFighter, ChasesThenStrikesWithItsLimbsOnOnlyWhileAttacking) {
    StreetScene s;
    GameObject& thug = s.fighter("Enemy", Vec3(10, 0, 0));
    s.step(2);
    EXPECT_TRUE(animator(thug).getBool("Run"));
    EXPECT_FALSE(anyLimbOn(thug));
    const float start = s.distanceToHero(thug);
    bool attacked = false;
    // The loop ends on the first step with an attack flag set, so the limbs are looked at during
    // the attack. The cap of 150 steps keeps a fighter that never attacks from hanging the test.
    for (int i = 0; i < 150 && !attacked; ++i) {
        s.step();
        attacked = animator(thug).getBool("Fight") || animator(thug).getBool("Kick");
    }
    ASSERT_TRUE(attacked);
    EXPECT_LT(s.distanceToHero(thug), start - 5);
    EXPECT_TRUE(anyLimbOn(thug));
    for (const auto& limb : thug.getComponent<EnemyController>()->HitColliders)
        EXPECT_EQ(limb->tag(), "EnemyHand");
}

TEST(EnemyFighter, StaysPutBeyondItsChaseRadius) {
    StreetScene s;
    scenes::characters::FighterSettings near;
    // Half the starting distance of 12, so the hero is clearly out of reach from the first step.
    near.chaseRadius = 6;
    GameObject& thug = s.fighter("Enemy", Vec3(12, 0, 0), near);
    s.run(1.0);
    EXPECT_FALSE(animator(thug).getBool("Run"));
    EXPECT_FALSE(agent(thug).enabled());
    EXPECT_NEAR(s.distanceToHero(thug), 12, 0.2f);
}

TEST(EnemyFighter, DeathsAreCountedOnceAndTheLastOneWinsTheLevel) {
    StreetScene s;
    // The level is set up for two enemies, so the first death must not win it and the second must.
    CareerGamePlayManager& career = s.career(2);
    GameObject& a = s.fighter("Enemy", Vec3(2.5f, 0, 0));
    GameObject& b = s.fighter("Zombie", Vec3(-2.5f, 0, 0));
    s.step(2);
    // Four blows bring the fighter down. The fifth lands on one already counted, and the count
    // must stay at 1.
    for (int i = 0; i < 5; ++i) {  // one blow more than it takes
        s.strike(a);
        s.run(1.0);
    }
    EXPECT_EQ(CareerGamePlayManager::enemycount, 1);
    EXPECT_FALSE(career.isInvoking("successFuntion"));
    for (int i = 0; i < 4; ++i) {
        s.strike(b);
        s.run(1.0);
    }
    EXPECT_EQ(CareerGamePlayManager::enemycount, 2);
    // Winning is a delayed call, so the test looks for it pending and does not wait for its
    // effect.
    EXPECT_TRUE(career.isInvoking("successFuntion"));
    // The fallen are taken away 5 s after they fell.
    const Ref<GameObject> last = b;
    // One second had already passed after the last blow, so this reaches 5.5 s, past the 5. The
    // reference then reads as empty because the object is gone.
    s.run(4.5);
    EXPECT_FALSE(last);
}

// Who is after the hero, and what happens to him meanwhile.
struct HeroLeaves {
    const char* name;
    const char* who;
    bool destroy;
};

class HeroLeavesTest : public ::testing::TestWithParam<HeroLeaves> {};

TEST_P(HeroLeavesTest, TheAttackerStopsAndIdles) {
    const HeroLeaves& c = GetParam();
    StreetScene s;
    const std::string who = c.who;
    // The fighter and robber start 6 away and come by themselves. The pedestrian stands at 1.5,
    // within reach of the hero.
    GameObject& attacker = who == "fighter"  ? s.fighter("Enemy", Vec3(6, 0, 0))
                           : who == "robber" ? s.robber(Vec3(6, 0, 0))
                                             : s.pedestrian(Vec3(1.5f, 0, 0));
    s.step(2);
    // A pedestrian turns on the hero only after being struck, so it needs this blow to become an
    // attacker.
    if (who == "pedestrian") s.strike(attacker);
    s.run(0.6);
    if (c.destroy)
        s.world.destroy(*s.hero);
    else
        s.hero->setActive(false);
    // Gives the attacker time to notice and come to rest before its position is taken; over the
    // following second it may then drift less than 0.05.
    s.run(1.5);
    const Vec3 at = attacker.transform().position();
    s.run(1.0);
    EXPECT_FALSE(animator(attacker).getBool("Run")) << c.name;
    EXPECT_FALSE(animator(attacker).getBool("Fight")) << c.name;
    EXPECT_FALSE(animator(attacker).getBool("Kick")) << c.name;
    // The true argument includes inactive objects, so a limb left switched on under a hidden part
    // is found too.
    for (auto* box : attacker.getComponentsInChildren<physics::BoxCollider>(true))
        EXPECT_FALSE(box->enabled())
            << c.name << " still strikes with " << box->gameObject().name();
    EXPECT_LT(glm::distance(at, attacker.transform().position()), 0.05f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Hero, HeroLeavesTest,
                         ::testing::Values(HeroLeaves{"FighterHeroDestroyed", "fighter", true},
                                           HeroLeaves{"FighterHeroDeactivated", "fighter", false},
                                           HeroLeaves{"RobberHeroDestroyed", "robber", true},
                                           HeroLeaves{"PedestrianHeroDeactivated", "pedestrian",
                                                      false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Each kind cries out in its own voice when struck and when it falls.
struct Voice {
    const char* tag;
    const char* hitSource;  // prefix of the object whose source plays a hit
    float pitch;
};

class VoiceTest : public ::testing::TestWithParam<Voice> {};

TEST_P(VoiceTest, HitsAndTheFallSoundByKind) {
    const Voice& c = GetParam();
    StreetScene s;
    auto& sound = s.world.ensureSystem<audio::AudioSystem>().setOutput(
        std::make_unique<audio::RecordingAudioOutput>(&s.world.time()));
    GameObject& fighter = s.fighter(c.tag, Vec3(2.5f, 0, 0));
    s.step(2);
    // Matching the start of the source name keeps the kinds apart: HitSound does not match
    // EnemyHitSound, which only ends with it.
    auto played = [&](const std::string& prefix) {
        std::vector<audio::AudioEvent> out;
        for (const auto& e : sound.played())
            if (e.source.starts_with(prefix)) out.push_back(e);
        return out;
    };
    s.strike(fighter);
    const auto hits = played(c.hitSource);
    // Stops the test before hits[0] is read from an empty list, and shows that one blow makes one
    // cry.
    ASSERT_EQ(hits.size(), 1u) << c.tag;
    EXPECT_FLOAT_EQ(hits[0].pitch, c.pitch) << c.tag;
    EXPECT_TRUE(played("DeathCry").empty());
    // Three more blows after the first make the four that defeat a fighter. The wait comes before
    // each blow so that it counts.
    for (int i = 0; i < 3; ++i) {
        s.run(1.0);
        s.strike(fighter);
    }
    ASSERT_TRUE(fighter.getComponent<EnemyController>()->defeated());
    const auto cries = played("DeathCry");
    ASSERT_EQ(cries.size(), 1u) << c.tag;
    // Compared with the kind's own hit pitch, so the fall has to sound deeper than a blow for each
    // of them.
    EXPECT_LT(cries[0].pitch, c.pitch) << c.tag;
}

INSTANTIATE_TEST_SUITE_P(Kinds, VoiceTest,
                         ::testing::Values(Voice{"Enemy", "HitSound", 1.0f},
                                           Voice{"Zombie", "EnemyHitSound", 0.6f},
                                           Voice{"Allien", "EnemyHitSound", 1.7f}),
                         [](const auto& tc) { return std::string(tc.param.tag); });

}  // namespace
}  // namespace streetfight
