// The super kick: a traffic car it touches loses its driver and is thrown forward and up; a
// walker it touches falls as a loose body and is taken away 5 s later, and of two walkers
// kicked within those 5 s only the last one is taken.

#include "game/world/kickhit.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_output.h"
#include "game/player/third_person_character.h"
#include "kits/vehicle/vehicle_kit.h"
#include "scenes/characters/fighter_builders.h"
#include "street_fight_scene.h"

namespace streetfight {
namespace {

using game::player::ThirdPersonCharacter;

class KickTest : public ::testing::Test {
  protected:
    void kick() { s.hero->getComponent<ThirdPersonCharacter>()->kicking(); }
    GameObject& walker(const Vec3& at) {
        GameObject& w = s.world.createObject("Walker");
        w.transform().setPosition(at);
        kits::vehicle::WalkerBuild b;
        b.despawner = false;
        kits::vehicle::buildWalker(w, b);
        return w;
    }
    StreetScene s;
};

TEST_F(KickTest, TheHeroCarriesTheKick) {
    GameObject* sphere = s.hero->transform().find("superkick")
                             ? &s.hero->transform().find("superkick")->gameObject()
                             : nullptr;
    ASSERT_NE(sphere, nullptr);
    EXPECT_NE(sphere->getComponent<game::world::kickhit>(), nullptr);
}

// Traffic the spawner places hangs under a holder object; a car on its own is the root.
class KickedCarTest : public KickTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KickedCarTest, AKickedCarLosesItsDriverAndFlies) {
    Transform* holder = GetParam() ? &s.world.createObject("TrafficVehicles").transform() : nullptr;
    GameObject& car = s.world.createObject("Taxi", holder);
    car.transform().setPosition(Vec3(0, 0.8f, 3.2f));
    kits::vehicle::buildCar(car);
    s.run(0.5);
    auto* ai = car.getComponent<kits::vehicle::AIVehicle>();
    auto* seat = car.getComponent<kits::vehicle::CarSeat>();
    seat->driving = true;
    kick();
    s.step(2);
    EXPECT_EQ(ai->status, kits::vehicle::AIVehicle::kParkedOff);
    EXPECT_FLOAT_EQ(ai->speed, 0.0f);
    EXPECT_FALSE(seat->driving);
    EXPECT_EQ(car.getComponent<kits::vehicle::CarPhysics>()->settings.centreOfMassShift,
              Vec3(0, 2, 0));
    auto* body = car.getComponent<physics::RigidBody>();
    EXPECT_FLOAT_EQ(body->mass(), 1000.0f);
    EXPECT_GT(body->velocity().z, 20.0f);
    EXPECT_GT(body->velocity().y, 10.0f);
    EXPECT_TRUE(s.world.log().contains("hitted obj isTaxi"));
    // The kick is spent on the car.
    EXPECT_FALSE(s.hero->transform()
                     .find("superkick")
                     ->gameObject()
                     .getComponent<physics::SphereCollider>()
                     ->enabled());
}

INSTANTIATE_TEST_SUITE_P(Placement, KickedCarTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "UnderAHolder" : "OnItsOwn"; });

TEST_F(KickTest, OnlyTheLastWalkerKickedIsTakenAway) {
    GameObject& first = walker(Vec3(0.5f, 0, 2));
    s.run(0.3);
    kick();
    s.step(3);
    EXPECT_FALSE(first.getComponent<physics::RigidBody>()->isKinematic());
    EXPECT_TRUE(agent(first).isStopped());
    EXPECT_TRUE(s.world.log().contains("Human isWalker"));
    s.run(2.0);  // the kick's sphere switches itself off
    GameObject& second = walker(Vec3(-0.5f, 0, 2));
    s.run(0.3);
    kick();
    s.step(3);
    EXPECT_FALSE(second.getComponent<physics::RigidBody>()->isKinematic());
    const Ref<GameObject> firstRef = first, secondRef = second;
    s.run(6.5);
    EXPECT_TRUE(firstRef) << "the first walker stays down where it fell";
    EXPECT_FALSE(secondRef);
}

TEST_F(KickTest, AKickedCrowdWalkerFallsCryingItsSecondDeathSoundAndIsCountedOff) {
    auto& sound = s.world.ensureSystem<engine::audio::AudioSystem>().setOutput(
        std::make_unique<engine::audio::RecordingAudioOutput>(&s.world.time()));
    GameObject& books = s.world.createObject("Traffic");
    auto& tm = books.addComponent<kits::vehicle::TrafficManager>();
    tm.player = Ref<GameObject>(*s.hero);
    tm.liveWalkers = 1;
    // A crowd walker as the streets have them: a passer-by that the despawner looks after.
    GameObject& w = s.world.createObject("CrowdWalker");
    w.transform().setPosition(Vec3(0.5f, 0, 2));
    scenes::characters::buildPedestrian(s.world, w);
    w.addComponent<kits::vehicle::DistanceDespawner>();
    auto* walker = w.getComponent<kits::vehicle::WalkerAI>();
    ASSERT_GT(walker->deathSounds.size(), 1u);
    const std::string cry = walker->deathSounds[1]->name;
    s.run(0.3);
    kick();
    s.step(3);
    EXPECT_FALSE(w.getComponent<physics::RigidBody>()->isKinematic());
    bool cried = false;
    for (const auto& e : sound.played())
        cried = cried || (e.source == "CrowdWalker" && e.clip == cry);
    EXPECT_TRUE(cried) << "element 1 of its death sounds, " << cry;
    const Ref<GameObject> ref = w;
    s.run(6.5);
    EXPECT_FALSE(ref);
    EXPECT_EQ(tm.liveWalkers, 0);
    kits::vehicle::TrafficManager::instance.reset();
}

}  // namespace
}  // namespace streetfight
