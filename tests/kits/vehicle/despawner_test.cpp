// The distance despawner removes traffic once it is far from the player and out of the
// player camera's view, and takes one off the matching live count, exactly once.

#include <string>

#include "vehicle_fixture.h"

namespace kits::vehicle::test {
namespace {

// Puts parked cars and walkers around a fixed player and camera, runs the world, and checks which
// objects are gone and what the two live counts read. The counts start at 5 vehicles and 7 walkers
// as plain numbers, not as spawned objects, so one removal shows as 4 or 6 and a second count-off
// of the same object would show too. A Ref tells whether an object still exists.
// TrafficManager::instance outlives a test, so TearDown clears it for the next one.
class DespawnerTest : public VehicleTest {
  protected:
    void SetUp() override {
        ground();
        GameObject& m = world.createObject("Traffic");
        manager = &m.addComponent<TrafficManager>();
        manager->liveVehicles = 5;
        manager->liveWalkers = 7;
        player = &world.createObject("Hero");
        player->transform().setPosition({0, 1, 0});
        manager->player = Ref<GameObject>(player);
        GameObject& cam = world.createObject("PlayerCamera");
        // The camera keeps its default rotation and looks along +z from just behind the player, so
        // in the placements a large positive z is in view and a negative one is behind it.
        cam.transform().setPosition({0, 3, -5});
        camera = &cam.addComponent<render::Camera>();
        manager->playerCamera = Ref<render::Camera>(camera);
    }
    void TearDown() override { TrafficManager::instance.reset(); }

    // `at` is the point on the road; the extra 1.2 starts the body clear of the ground so it can
    // drop onto its wheels.
    GameObject& parked(const Vec3& at) {
        GameObject& c = car(at + Vec3(0, 1.2f, 0));
        c.getComponent<AIVehicle>()->status = AIVehicle::kParkedOff;
        return c;
    }
    GameObject& walker(const Vec3& at) {
        GameObject& w = world.createObject("Walker");
        w.setTag("Human");
        w.transform().setPosition(at);
        w.addComponent<physics::CapsuleCollider>().setCentre({0, 1, 0});
        w.addComponent<DistanceDespawner>();
        return w;
    }

    TrafficManager* manager = nullptr;
    GameObject* player = nullptr;
    render::Camera* camera = nullptr;
};

struct Placement {
    const char* name;
    Vec3 at;
    bool walker;
    bool removed;
};

class DespawnPlacementTest : public DespawnerTest,
                             public ::testing::WithParamInterface<Placement> {};

TEST_P(DespawnPlacementTest, RemovesOnlyWhenFarAndUnseen) {
    const Placement& pc = GetParam();
    GameObject& o = pc.walker ? walker(pc.at) : parked(pc.at);
    // The object may be destroyed during the run, so only the Ref may be asked about it
    // afterwards; `o` could dangle.
    Ref<GameObject> ref(o);
    runSeconds(1);
    EXPECT_EQ(!ref, pc.removed) << pc.name;
    // Both counts are checked in every case, so a removal charged to the wrong one fails: a
    // removed car must give 4 and 7, a removed walker 5 and 6.
    EXPECT_EQ(manager->liveVehicles, !pc.walker && pc.removed ? 4 : 5) << pc.name;
    EXPECT_EQ(manager->liveWalkers, pc.walker && pc.removed ? 6 : 7) << pc.name;
}

// Being unseen is not enough: the car 60 behind stays while the one 200 behind goes. Being far is
// not enough either: the car 200 ahead stays because it is in view.
INSTANTIATE_TEST_SUITE_P(
    Places, DespawnPlacementTest,
    ::testing::Values(Placement{"far behind the camera", {0, 0, -200}, false, true},
                      Placement{"far to the side, out of view", {220, 0, -20}, false, true},
                      Placement{"far ahead, in view", {0, 0, 200}, false, false},
                      Placement{"near, behind the camera", {0, 0, -60}, false, false},
                      Placement{"walker far behind", {10, 0, -200}, true, true},
                      Placement{"walker far ahead", {0, 0, 300}, true, false}),
    [](const ::testing::TestParamInfo<Placement>& i) {
        // gtest allows only letters, digits and underscores in test names, so "far ahead, in view"
        // becomes "far_ahead__in_view". The cast matters because isalnum is undefined for negative
        // char values.
        std::string n = i.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(DespawnerTest, LowersTheCountOnceAndOnlyWhenItLeavesTheView) {
    GameObject& c = parked({0, 0, 200});
    Ref<GameObject> ref(c);
    runSeconds(1);
    ASSERT_TRUE(ref);
    // The player turns round: the car is now behind the camera.
    camera->transform().setRotation(lookRotation({0, 0, -1}));
    // One frame must be enough once the car is out of view.
    world.frame(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(manager->liveVehicles, 4);
    // A further second would expose a second count-off for the same car.
    runSeconds(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(manager->liveVehicles, 4);
}

TEST_F(DespawnerTest, DisabledDespawnerKeepsItsVehicle) {
    GameObject& c = parked({0, 0, -200});
    c.getComponent<DistanceDespawner>()->setEnabled(false);
    Ref<GameObject> ref(c);
    runSeconds(1);
    EXPECT_TRUE(ref);
    EXPECT_EQ(manager->liveVehicles, 5);
}

TEST_F(DespawnerTest, PlayerDrivenVehicleIsNeverRemoved) {
    GameObject& c = parked({0, 0, -200});
    // Same place as a car that is removed; only the status differs.
    c.getComponent<AIVehicle>()->status = AIVehicle::kPlayerDriven;
    Ref<GameObject> ref(c);
    runSeconds(1);
    EXPECT_TRUE(ref);
    EXPECT_EQ(manager->liveVehicles, 5);
}

TEST_F(DespawnerTest, CountNeverGoesBelowZero) {
    // Two removals from a count of 0 would give -2 without a floor. The tag search below proves
    // that both cars really went.
    manager->liveVehicles = 0;
    parked({0, 0, -200});
    parked({10, 0, -220});
    runSeconds(1);
    EXPECT_EQ(manager->liveVehicles, 0);
    EXPECT_EQ(world.findAllWithTag("Vehicle").size(), 0u);
}

TEST_F(DespawnerTest, TrafficTakenAwayOtherwiseIsCountedOffOnceWhenItGoes) {
    // A walker kicked down is switched off and destroyed a moment later, near the hero.
    GameObject& kicked = walker({3, 0, 3});
    runSeconds(0.1);
    kicked.setActive(false);
    // Destruction is due after 1 s, and the 1.5 s run passes it: the count drops from 7 to 6
    // although the walker was already inactive.
    world.destroy(kicked, 1);
    runSeconds(1.5);
    EXPECT_EQ(manager->liveWalkers, 6);
    // An enemy vehicle's despawner is off: it never counts off.
    GameObject& enemy = parked({5, 0, 5});
    enemy.getComponent<DistanceDespawner>()->setEnabled(false);
    world.destroy(enemy);
    // One the despawner itself clears is counted once, not again as it goes.
    GameObject& far = walker({0, 0, -200});
    runSeconds(1);
    // 6 becomes 5 for the far walker, while the vehicle count is still 5 because the enemy was not
    // counted.
    EXPECT_EQ(manager->liveWalkers, 5);
    EXPECT_EQ(manager->liveVehicles, 5);
    (void)far;
}

TEST_F(DespawnerTest, WithoutAPlayerNothingIsRemoved) {
    // With no player there is no distance to measure, so even a car 200 behind the camera must
    // stay.
    manager->player.reset();
    Ref<GameObject> ref(parked({0, 0, -200}));
    runSeconds(1);
    EXPECT_TRUE(ref);
}

}  // namespace
}  // namespace kits::vehicle::test
