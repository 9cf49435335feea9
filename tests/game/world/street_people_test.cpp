// Robbers and pedestrians: a robber runs at the hero from the start, and beaten it drops its
// purse, leaves its marker and raises the robbers counter; robbers keep their own health. A
// pedestrian walks its route in peace, fights back once struck while the hero stays near,
// calms down when he leaves, and beaten drops its purse and is gone, counted by nobody.

#include "game/world/enemy_damage.h"
#include "game/world/pedestrians_controller.h"
#include "game/world/pedestrians_damage.h"
#include "game/world/robber_scrip.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/walker_ai.h"
#include "street_fight_scene.h"

namespace streetfight {
namespace {

using game::world::EnemyDamage;
using game::world::pedestriansController;
using game::world::pedestriansDamage;
using game::world::robberScrip;

GameObject* purseNear(World& world, const Vec3& at) {
    for (GameObject* o : world.findAllWithTag("Money"))
        if (glm::distance(o->transform().position(), at) < 0.5f) return o;
    return nullptr;
}

TEST(Robber, RunsAtTheHeroFromAfar) {
    StreetScene s;
    GameObject& robber = s.robber(Vec3(25, 0, 0));
    s.run(2.0);
    EXPECT_TRUE(animator(robber).getBool("Run"));
    EXPECT_LT(s.distanceToHero(robber), 25 - 5);
}

TEST(Robber, BeatenItDropsItsPurseLeavesItsMarkerAndRaisesTheCounter) {
    StreetScene s;
    CareerGamePlayManager& career = s.career(3);
    GameObject& first = s.robber(Vec3(1.8f, 0, 0));
    GameObject& second = s.robber(Vec3(-1.8f, 0, 0));
    s.step(2);
    auto* marker = first.getComponent<kits::markers::ScreenMarker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->shown());
    for (int i = 0; i < 4; ++i) {
        s.strike(first);
        s.run(1.0);
    }
    EXPECT_TRUE(first.getComponent<robberScrip>()->defeated());
    // Down, but not yet gone or counted.
    EXPECT_TRUE(first.activeSelf());
    EXPECT_EQ(CareerGamePlayManager::enemycount, 0);
    const Vec3 fell = first.transform().position();
    s.run(2.2);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_FALSE(marker->shown());
    EXPECT_NE(purseNear(s.world, fell), nullptr);
    EXPECT_EQ(CareerGamePlayManager::enemycount, 1);
    EXPECT_EQ(career.enemyCounter->text(), "1/3");
    // The other robber still has all its health and keeps fighting.
    ASSERT_NE(second.getComponent<EnemyDamage>(), nullptr);
    EXPECT_FLOAT_EQ(second.getComponent<EnemyDamage>()->Health, 100.0f);
    EXPECT_TRUE(agent(second).enabled());
}

TEST(Pedestrian, WalksItsRouteInPeace) {
    StreetScene s;
    scenes::characters::PedestrianSettings route;
    route.route = {Vec3(20, 0, 10), Vec3(20, 0, -10)};
    GameObject& walker = s.pedestrian(Vec3(20, 0, 0), route);
    s.run(3.0);
    EXPECT_FALSE(walker.getComponent<pedestriansController>()->enabled());
    EXPECT_TRUE(walker.getComponent<kits::vehicle::WalkerAI>()->enabled());
    EXPECT_GT(glm::distance(walker.transform().position(), Vec3(20, 0, 0)), 2.5f);
    EXPECT_FALSE(animator(walker).getBool("Fight"));
}

TEST(Pedestrian, StruckItFightsBackCalmsDownAndBeatenDropsItsPurse) {
    StreetScene s;
    GameObject& walker = s.pedestrian(Vec3(1.5f, 0, 0));
    auto* fighting = walker.getComponent<pedestriansController>();
    s.step(2);
    ASSERT_FALSE(fighting->enabled());

    s.strike(walker);
    EXPECT_TRUE(fighting->hostile());
    EXPECT_FALSE(walker.getComponent<kits::vehicle::WalkerAI>()->enabled());
    EXPECT_FLOAT_EQ(walker.getComponent<pedestriansDamage>()->Health, 40.0f);
    bool foughtBack = false;
    for (int i = 0; i < 60 && !foughtBack; ++i) {
        s.step();
        foughtBack = animator(walker).getBool("Fight") || animator(walker).getBool("Kick");
    }
    EXPECT_TRUE(foughtBack);

    // The hero walks off: it calms down and strolls on.
    s.hero->transform().setPosition(Vec3(-20, 0, 0));
    s.run(0.5);
    EXPECT_FALSE(fighting->enabled());
    EXPECT_TRUE(walker.getComponent<kits::vehicle::WalkerAI>()->enabled());
    EXPECT_FLOAT_EQ(agent(walker).speed(),
                    walker.getComponent<kits::vehicle::WalkerAI>()->walkSpeed);
    s.hero->transform().setPosition(walker.transform().position() + Vec3(1.5f, 0, 0));
    s.run(0.5);
    EXPECT_FALSE(fighting->enabled()) << "hostile again without a blow";

    s.run(0.5);
    s.strike(walker);
    s.run(1.0);
    s.strike(walker);
    EXPECT_TRUE(fighting->defeated());
    const Ref<GameObject> gone = walker;
    const Vec3 fell = walker.transform().position();
    s.run(3.2);
    EXPECT_FALSE(gone);
    EXPECT_NE(purseNear(s.world, fell), nullptr);
    EXPECT_EQ(CareerGamePlayManager::enemycount, 0);
}

TEST(Pedestrian, OneBeatenLeavesAnotherAtItsOwnHealth) {
    StreetScene s;
    GameObject& a = s.pedestrian(Vec3(1.5f, 0, 0));
    // Strolling its own stretch, well clear of the first one's blows.
    scenes::characters::PedestrianSettings apart;
    apart.route = {Vec3(-5, 0, 0), Vec3(-5, 0, -4)};
    GameObject& b = s.pedestrian(Vec3(-5, 0, 0), apart);
    s.step(2);
    for (int i = 0; i < 3; ++i) {
        s.strike(a);
        s.run(1.0);
    }
    ASSERT_TRUE(a.getComponent<pedestriansController>()->defeated());
    s.strike(b);
    EXPECT_FLOAT_EQ(b.getComponent<pedestriansDamage>()->Health, 40.0f);
    EXPECT_FALSE(b.getComponent<pedestriansController>()->defeated());
}

}  // namespace
}  // namespace streetfight
