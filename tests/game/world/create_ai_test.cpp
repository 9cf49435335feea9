// The traffic and crowd spawner: the route a new vehicle gets from its node, which nodes a
// scan fills (70 to 100 m away, out of the camera's view, free of vehicles), its two timers,
// walkers on the navigation mesh up to the limit, the enemy vehicles, and bad scene data.

#include "game/world/create_ai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "kits/vehicle/vehicle_kit.h"

namespace {

using namespace engine;
using game::world::CreateAI;
using kits::vehicle::AIVehicle;
using kits::vehicle::PathNode;
using kits::vehicle::TrafficManager;

// The nodes are laid on this layer and the spawner's nodeMask carries its bit. If the two differ,
// a scan finds no nodes.
constexpr int kNodeLayer = 9;

// Builds a small street world: a traffic manager with limits of 10, a camera, and two holder
// objects. Tests add ground, paths and a spawner, run frames, then compare the spawned objects
// with the manager's live counts.
class SpawnerTest : public ::testing::Test {
  protected:
    // Runs before any test body, so the manager, its templates and the camera are in place before
    // a spawner gets its first frame.
    SpawnerTest() {
        GameObject& m = world.createObject("Traffic");
        manager = &m.addComponent<TrafficManager>();
        manager->vehicleTemplates = {"Car"};
        manager->walkerTemplates = {"Walker"};
        manager->vehicleLimit = 10;
        manager->walkerLimit = 10;
        // With no player set, the despawners never clear anything here.
        world.templates().define("Car", [](GameObject& r) { kits::vehicle::buildCar(r); });
        world.templates().define("Walker", [](GameObject& r) {
            kits::vehicle::WalkerBuild b;
            b.despawner = false;
            kits::vehicle::buildWalker(r, b);
        });
        // The camera stands over the spawner and looks along +z: nodes behind it are unseen.
        GameObject& cam = world.createObject("PlayerCamera");
        cam.transform().setPosition({0, 3, 0});
        camera = &cam.addComponent<render::Camera>();
        manager->playerCamera = Ref<render::Camera>(camera);
        holder = &world.createObject("Vehicles");
        humans = &world.createObject("Humans");
    }
    // The static instance outlives a single test. It is cleared here, before the members and with
    // them the world are destroyed.
    ~SpawnerTest() override { TrafficManager::instance.reset(); }

    // The box is 1 high and centred at -0.5, so its top lies at height 0. The default size reaches
    // 350 each way and so lies under every node these tests place, the farthest being about 250
    // out.
    GameObject& ground(float size = 700) {
        GameObject& g = world.createObject("Road");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<physics::BoxCollider>().setSize({size, 1, size});
        return g;
    }
    // The object stays at the origin, so a node's z is practically its distance. The fields are
    // set after addComponent and before the first frame, which is when the spawner first reads
    // them for a scan.
    CreateAI& spawner(bool vehicles = true, bool walkers = false) {
        GameObject& o = world.createObject("Spawner");
        auto& s = o.addComponent<CreateAI>();
        s.nodeMask = physics::layerBit(kNodeLayer);
        s.createVehicles = vehicles;
        s.createHumans = walkers;
        s.vehicle_holder = Ref<GameObject>(*holder);
        s.Human_Holder = Ref<GameObject>(*humans);
        return s;
    }
    // A short straight path of three nodes along x, centred on `at`; returns the middle one.
    PathNode& path(const Vec3& at, const char* mode = PathNode::kTwoWay, float laneWidth = 3) {
        // The path is left open, so its first node has no previous one and its last has no next
        // one. The returned middle node has both.
        kits::vehicle::PathLayout layout;
        layout.mode = mode;
        layout.laneWidth = laneWidth;
        layout.layer = kNodeLayer;
        layout.closed = false;
        // The end nodes lie 10 to each side and so slightly farther from the origin: with the
        // middle at z = -99 they are about 99.5 away, at z = -69 about 69.7.
        const Vec3 pts[] = {at - Vec3(10, 0, 0), at, at + Vec3(10, 0, 0)};
        return *kits::vehicle::layPath(world, pts, layout)[1];
    }
    // A path of a single point gives a node with neither neighbour, which no route can start from.
    PathNode& lonelyNode(const Vec3& at) {
        kits::vehicle::PathLayout layout;
        layout.layer = kNodeLayer;
        layout.name = "Lonely";
        const Vec3 pts[] = {at};
        return *kits::vehicle::layPath(world, pts, layout)[0];
    }
    // Destroyed objects are skipped because they can still be listed in the world until it clears
    // them away.
    int vehiclesNamed(const std::string& name) const {
        int n = 0;
        for (const auto& o : world.objects())
            if (o && !o->destroyed() && o->name() == name) ++n;
        return n;
    }
    // The cast is needed because log() is called from a const method; the lines are only read.
    int linesWith(std::string_view part) const {
        int n = 0;
        for (const std::string& line : const_cast<World&>(world).log().lines())
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
    // Each frame is a sixtieth of a second, so 60 frames make one second of unscaled time.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(1.0 / 60);
    }

    // Must stay above physicsWorld, whose initialiser uses it: members are initialised in the
    // order they are declared.
    World world;
    physics::PhysicsWorld& physicsWorld = world.ensureSystem<physics::PhysicsWorld>();
    // The world owns the objects behind these four pointers. They are filled by the constructor
    // and go stale if a test destroys the object.
    TrafficManager* manager = nullptr;
    render::Camera* camera = nullptr;
    GameObject* holder = nullptr;
    GameObject* humans = nullptr;
};

// ---- the route of a new vehicle ----

struct RouteCase {
    const char* name;
    const char* mode;
    const char* direction;  // the draw the case looks for
    int laneSide;
    // Kept apart from goesToNext because the two need not agree: in the first two-way case the
    // vehicle's next node is the following one while it faces the previous one.
    bool facesNext;   // else it faces the previous node
    bool goesToNext;  // its next node is the node's next, else the node's previous
    bool onLane;      // moved sideways by the lane width onto its lane; else within half of it
};

class RouteTest : public SpawnerTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouteTest, SetsLaneDirectionFacingNextNodeAndShift) {
    const RouteCase& tc = GetParam();
    ground();
    PathNode& n = path({0, 0.5f, 40}, tc.mode, 3);
    bool seen = false;
    // The direction is drawn at random, so seeds 1 to 39 are tried until one gives the wanted
    // draw. Each try uses a fresh vehicle, so no shift carries over from the last one.
    for (std::uint64_t seed = 1; seed < 40 && !seen; ++seed) {
        Random random(seed);
        GameObject& v = world.createObject("Vehicle");
        // Directly over the node in x and z, so whatever setRoute moves the vehicle by is the lane
        // shift alone.
        const Vec3 start(0, 2, 40);
        v.transform().setPosition(start);
        auto& ai = v.addComponent<AIVehicle>();
        ASSERT_TRUE(CreateAI::setRoute(v, ai, n, random));
        if (ai.direction != tc.direction) continue;
        seen = true;
        EXPECT_EQ(ai.laneSide, tc.laneSide);
        EXPECT_EQ(ai.currentNode.get(), &n);
        EXPECT_EQ(ai.nextNode.get(), tc.goesToNext ? n.next.get() : n.previous.get());
        const Vec3 facing = v.transform().forward();
        // The path runs along x, so facing a neighbour means a forward vector of +1 or -1 in x.
        EXPECT_NEAR(facing.x, tc.facesNext ? 1.0f : -1.0f, 1e-4f);
        EXPECT_NEAR(facing.y, 0.0f, 1e-4f);
        const Vec3 shift = v.transform().position() - start;
        EXPECT_NEAR(shift.y, 0.0f, 1e-4f);
        EXPECT_NEAR(shift.x, 0.0f, 1e-4f);
        if (tc.onLane) {
            // The shift puts it on the lane the kit drives for that side.
            PathNode& towards = *ai.nextNode;
            const Vec3 lane = AIVehicle::laneOffset(n, towards, ai.laneSide);
            EXPECT_NEAR(shift.z, lane.z, 1e-3f);
            // Checked besides the kit's own offset, so the shift is held to the full lane width of
            // 3 even if that offset were to change.
            EXPECT_NEAR(std::abs(shift.z), 3.0f, 1e-3f);
        } else {
            // A one-way shift may be anything up to half the lane width: 3 / 2 = 1.5, plus a
            // little for rounding.
            EXPECT_LE(std::abs(shift.z), 1.5f + 1e-4f);
        }
    }
    // Without this the test would pass silently when no seed gave the direction, since every check
    // above would have been skipped.
    EXPECT_TRUE(seen) << "no draw gave " << tc.direction;
}

INSTANTIATE_TEST_SUITE_P(
    NodeModes, RouteTest,
    ::testing::Values(RouteCase{"TwoWayTowardsNext", PathNode::kTwoWay, AIVehicle::kNextPoint,
                                AIVehicle::kLaneLeft, false, true, true},
                      RouteCase{"TwoWayTowardsPrevious", PathNode::kTwoWay,
                                AIVehicle::kPreviousPoint, AIVehicle::kLaneRight, true, false,
                                true},
                      RouteCase{"OneWay", PathNode::kOneWay, AIVehicle::kPreviousPoint,
                                AIVehicle::kLaneRight, true, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SpawnerTest, OneWayShiftsSpreadAcrossHalfTheLaneWidthBothWays) {
    ground();
    PathNode& n = path({0, 0.5f, 40}, PathNode::kOneWay, 4);
    // One generator with a fixed seed serves all 60 draws, so the spread is the same on each run.
    Random random(7);
    // Both start far outside the possible range, so the first vehicle sets them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 60; ++i) {
        GameObject& v = world.createObject("Vehicle");
        v.transform().setPosition({0, 2, 40});
        auto& ai = v.addComponent<AIVehicle>();
        ASSERT_TRUE(CreateAI::setRoute(v, ai, n, random));
        lo = std::min(lo, v.transform().position().z - 40);
        hi = std::max(hi, v.transform().position().z - 40);
    }
    EXPECT_GE(lo, -2.0f - 1e-4f);
    EXPECT_LE(hi, 2.0f + 1e-4f);
    // With a width of 4 the shift lies between -2 and 2. Passing -1 and +1 shows that the draws
    // reach the outer half on both sides and do not cluster in the middle.
    EXPECT_LT(lo, -1.0f);
    EXPECT_GT(hi, 1.0f);
}

TEST_F(SpawnerTest, AtTheOpenEndOfATwoWayPathTheRouteLeadsOnToTheOnlyNeighbour) {
    ground();
    PathNode& middle = path({0, 0.5f, 40});
    // The start of the open path: it has no previous node, so the middle one is the only place to
    // go.
    PathNode& first = *middle.previous;
    // Eleven seeds are run so that the result is seen not to depend on which direction is drawn.
    for (std::uint64_t seed = 1; seed < 12; ++seed) {
        Random random(seed);
        GameObject& v = world.createObject("Vehicle");
        auto& ai = v.addComponent<AIVehicle>();
        ASSERT_TRUE(CreateAI::setRoute(v, ai, first, random));
        EXPECT_EQ(ai.nextNode.get(), &middle);
        EXPECT_EQ(ai.direction, AIVehicle::kNextPoint);
    }
}

// ---- which nodes a scan fills ----

struct ScanCase {
    const char* name;
    // The sign picks the side: the camera looks along +z, so a negative value puts the path behind
    // it and a positive one in front of it.
    float distance;  // from the spawner, along z
    bool spawns;
};

class ScanTest : public SpawnerTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTest, OnlyNodesSeventyToAHundredAwayAndOutOfViewGetAVehicle) {
    const ScanCase& tc = GetParam();
    ground();
    spawner();
    // All three nodes of the path fall on the same side of the limits in each case. At -71 the
    // ends are about 71.7 away, at -101 about 101.5.
    path({0, 0.5f, tc.distance});
    frames(2);
    // One vehicle for the whole path, not one per node: the first to be placed keeps the
    // neighbouring nodes, only 10 away, from being filled.
    EXPECT_EQ(vehiclesNamed("AIVehicle"), tc.spawns ? 1 : 0);
    EXPECT_EQ(manager->liveVehicles, tc.spawns ? 1 : 0);
}

// The cases bracket both limits by 1 on each side. The two in view have an allowed distance, so
// only the view test can turn them down.
INSTANTIATE_TEST_SUITE_P(
    Distances, ScanTest,
    ::testing::Values(ScanCase{"BehindTooNear", -69, false}, ScanCase{"BehindNear", -71, true},
                      ScanCase{"BehindMiddle", -85, true}, ScanCase{"BehindFar", -99, true},
                      ScanCase{"BehindTooFar", -101, false}, ScanCase{"BehindFarOff", -250, false},
                      ScanCase{"InViewMiddle", 85, false}, ScanCase{"InViewNear", 71, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SpawnerTest, AVehicleStandsTwoAboveTheGroundUnderItsNodeNamedAndRouted) {
    ground();
    CreateAI& s = spawner();
    // One node alone in the ring: its neighbours lie nearer than 70.
    PathNode& n = path({0, 0.5f, -80});
    // Moved before the first frame, to distances of 60 and 65, so this node at 80 is the only one
    // the scan can choose and the checks on it are exact.
    n.previous->transform().setPosition({0, 0.5f, -60});
    n.next->transform().setPosition({0, 0.5f, -65});
    frames(1);
    GameObject* v = world.find("AIVehicle");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->transform().parent(), &holder->transform());
    auto* ai = v->getComponent<AIVehicle>();
    EXPECT_EQ(ai->currentNode.get(), &n);
    EXPECT_EQ(s.CurrentNode.get(), &n);
    EXPECT_NE(ai->nextNode.get(), nullptr);
    // The ground's top is at 0, so 0 + 2 = 2. Measured from the node at 0.5 it would be 2.5,
    // outside the tolerance.
    EXPECT_NEAR(v->transform().position().y, 2.0f, 0.05f);
}

TEST_F(SpawnerTest, EveryQualifyingNodeOfAScanIsTriedAndEachSpawnCounts) {
    ground();
    CreateAI& s = spawner();
    // The distance here is the root of 60² + 60², about 84.9, so it is inside the ring like the
    // one at 90. The three paths lie far enough apart not to block each other.
    path({-60, 0.5f, -60});
    path({60, 0.5f, -60});
    path({0, 0.5f, -90});
    frames(1);
    // All three come from one frame, so a scan does not stop at its first success.
    EXPECT_EQ(vehiclesNamed("AIVehicle"), 3);
    EXPECT_EQ(manager->liveVehicles, 3);
    // The timer holds the full interval after the scan, so several spawns in one scan do not add
    // up.
    EXPECT_FLOAT_EQ(s.vehicleTimer, s.InstantiateTime);
}

TEST_F(SpawnerTest, ANodeWithAVehicleWithinTheOffsetDistanceIsSkipped) {
    ground();
    spawner();
    path({0, 0.5f, -85});
    GameObject& parked = world.createObject("Parked");
    parked.setTag("Vehicle");
    // Parked on the middle node and 10 from the ends. None of the three nodes may be filled, so
    // the clearance reaches the ends as well.
    parked.transform().setPosition({0, 1, -85});
    parked.addComponent<physics::BoxCollider>().setSize({2, 1, 4});
    frames(1);
    EXPECT_EQ(vehiclesNamed("AIVehicle"), 0);
    EXPECT_EQ(manager->liveVehicles, 0);
}

// ---- the timers ----

struct TimerCase {
    const char* name;
    float nodeDistance;  // along -z: out of view
    int liveVehicles;    // already on the streets
    bool busy;           // a vehicle stands by the node
    float timerAfter;    // the vehicle timer after the first frame's scan
};

class VehicleTimerTest : public SpawnerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(VehicleTimerTest, ResetsForEveryNodeThatPassesTheDistanceAndViewTests) {
    const TimerCase& tc = GetParam();
    ground();
    CreateAI& s = spawner();
    // Set by hand to stand for vehicles already driving: 10 meets the manager's limit of 10
    // without building any.
    manager->liveVehicles = tc.liveVehicles;
    path({0, 0.5f, -tc.nodeDistance});
    if (tc.busy) {
        GameObject& parked = world.createObject("Parked");
        parked.setTag("Vehicle");
        // Halfway between the middle node and one end, 5 from each, so it blocks by being near and
        // not by standing on a node.
        parked.transform().setPosition({5, 1, -tc.nodeDistance});
        parked.addComponent<physics::BoxCollider>().setSize({2, 1, 4});
    }
    frames(1);
    // A zero lets the very next frame scan again. A node that passes distance and view sets the
    // timer to the interval, 2 here, even when the limit or a parked vehicle prevents the spawn.
    EXPECT_FLOAT_EQ(s.vehicleTimer, tc.timerAfter);
    EXPECT_EQ(vehiclesNamed("AIVehicle"), 0);
}

INSTANTIATE_TEST_SUITE_P(Scans, VehicleTimerTest,
                         ::testing::Values(TimerCase{"NoNodeQualifiesSoItScansAgain", 50, 0, false,
                                                     0},
                                           TimerCase{"AtTheVehicleLimit", 85, 10, false, 2},
                                           TimerCase{"ABusyNode", 85, 0, true, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SpawnerTest, TheVehicleTimerCountsDownInScaledTimeBeforeTheNextScan) {
    ground();
    CreateAI& s = spawner();
    // A one-second interval makes the sums below easy to follow: 30 frames take half of it.
    s.InstantiateTime = 1;
    path({0, 0.5f, -85});
    frames(1);
    ASSERT_EQ(manager->liveVehicles, 1);
    // The first one drives off; the next scan waits its second.
    world.destroy(*world.find("AIVehicle"));
    // 30 / 60 = 0.5 s counted off the interval of 1 leaves 0.5.
    frames(30);
    EXPECT_NEAR(s.vehicleTimer, 0.5f, 0.02f);
    // At scale 0 frames still run but no scaled time passes, so the timer must hold its value.
    world.setTimeScale(0);
    frames(30);
    EXPECT_NEAR(s.vehicleTimer, 0.5f, 0.02f);
    world.setTimeScale(1);
    // 32 frames are about 0.53 s, just over the 0.5 that remains, so rounding cannot push the scan
    // past the end of the run.
    frames(32);
    // Destroying the first vehicle did not lower the live count, so the second spawn brings it to
    // 2.
    EXPECT_EQ(manager->liveVehicles, 2);
}

// Runs after the base constructor and gives each walker test walkable ground before its spawner is
// made.
class WalkerSpawnTest : public SpawnerTest {
  protected:
    void SetUp() override {
        // A small square of pavement round the spawner: every walker lands on it.
        GameObject& square = ground(12);
        square.setName("Square");
        world.ensureSystem<nav::NavigationWorld>();
    }
};

TEST_F(WalkerSpawnTest, TheFirstWalkerComesOnTheFirstFrameUnderTheHolder) {
    CreateAI& s = spawner(false, true);
    frames(1);
    ASSERT_EQ(humans->transform().childCount(), 1u);
    EXPECT_EQ(manager->liveWalkers, 1);
    const Vec3 at = humans->transform().child(0).position();
    // The square is 12 wide and centred on the origin, so it ends at 6 on each side.
    EXPECT_LE(std::abs(at.x), 6.0f);
    EXPECT_LE(std::abs(at.z), 6.0f);
    EXPECT_FLOAT_EQ(s.humanTimer, s.InstantiateTime);
}

TEST_F(WalkerSpawnTest, AtTheWalkerLimitNoneIsMadeYetTheTimerIsReset) {
    CreateAI& s = spawner(false, true);
    manager->walkerLimit = 3;
    // Set by hand to equal the limit, so the spawner is full before its first frame and no walker
    // has to be built.
    manager->liveWalkers = 3;
    frames(1);
    EXPECT_EQ(humans->transform().childCount(), 0u);
    EXPECT_EQ(manager->liveWalkers, 3);
    // The interval starts over after a refused attempt too, so a full street is not tried again on
    // each frame.
    EXPECT_FLOAT_EQ(s.humanTimer, s.InstantiateTime);
}

TEST_F(WalkerSpawnTest, NoWalkerIsPlacedWithinTwentyFiveOfAnotherOrOfAVehicle) {
    CreateAI& s = spawner(false, true);
    // With 0.1 s between attempts, 120 frames give about 20 chances to place a walker, so an empty
    // holder is not just bad timing.
    s.InstantiateTime = 0.1f;
    GameObject& parked = world.createObject("Parked");
    parked.setTag("Vehicle");
    // At the centre of the square, where even the corners are only about 8.5 away, so no spot is
    // clear of it by 25.
    parked.transform().setPosition({0, 1, 0});
    parked.addComponent<physics::BoxCollider>().setSize({2, 1, 4});
    frames(120);
    EXPECT_EQ(humans->transform().childCount(), 0u);
    EXPECT_EQ(manager->liveWalkers, 0);
    world.destroy(parked);
    frames(120);
    // The square is smaller than the clearance: one walker and no more.
    EXPECT_EQ(humans->transform().childCount(), 1u);
    // Two points on the square are at most 12 times the root of 2 apart, about 17, so a second
    // walker can never be 25 from the first.
    EXPECT_EQ(manager->liveWalkers, 1);
}

TEST_F(WalkerSpawnTest, WalkersMayComeInView) {
    spawner(false, true);
    // Moves the camera back so that the whole square lies ahead of it. The view test that stops
    // vehicles must not stop walkers.
    camera->transform().setPosition({0, 3, -20});
    frames(1);
    EXPECT_EQ(manager->liveWalkers, 1);
}

// ---- enemy vehicles ----

TEST_F(SpawnerTest, ABoatOnAWaterPathIsNeverDespawnedAndCountsOnce) {
    ground();
    // Both automatic scans are off, so each vehicle counted below comes from a direct call.
    CreateAI& s = spawner(false, false);
    GameObject& water = world.createObject("River");
    // The tag sits on the parent of the path's nodes, which is where the water check looks.
    water.setTag("Water");
    kits::vehicle::PathLayout layout;
    layout.parent = &water.transform();
    layout.layer = kNodeLayer;
    const Vec3 pts[] = {{0, 0.5f, 30}, {20, 0.5f, 30}, {20, 0.5f, 50}, {0, 0.5f, 50}};
    PathNode& n = *kits::vehicle::layPath(world, pts, layout)[0];
    world.templates().define("Boat", [](GameObject& r) { kits::vehicle::buildCar(r); });
    manager->vehicleTemplates = {"Boat", "Car"};
    frames(1);
    GameObject* boat = s.CreateEnemyVehicles(n);
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->name(), "AIVehicle_Enemy");
    // The despawner is present but switched off, which is what keeps the boat however far away the
    // player is.
    EXPECT_FALSE(boat->getComponent<kits::vehicle::DistanceDespawner>()->enabled());
    EXPECT_EQ(boat->getComponent<AIVehicle>()->currentNode.get(), &n);
    EXPECT_EQ(manager->liveVehicles, 1);
    EXPECT_TRUE(world.log().contains("River boat Water"));
    // The same message with this parent's name must be missing, so a tagged parent is not also
    // reported as wrong.
    EXPECT_FALSE(world.log().contains("River -- is not tagged Water (PathNode0)"));

    // A node whose parent is not water still gets its vehicle, with an error line.
    PathNode& street = path({0, 0.5f, -30});
    // The missing water tag costs an error line only; the vehicle is still made and counted.
    EXPECT_NE(s.CreateEnemyVehicles(street), nullptr);
    // This path was laid without a parent, so the message has (none) in place of a name. PathNode1
    // is the middle node that path() returns.
    EXPECT_TRUE(world.log().contains("(none) -- is not tagged Water (PathNode1)"));
    EXPECT_EQ(manager->liveVehicles, 2);

    // A template that is not there makes no vehicle and counts none.
    manager->vehicleTemplates = {"Hovercraft"};
    // The list still has an entry, but nothing is defined under that name. The caller gets null
    // and the count stays at 2.
    EXPECT_EQ(s.CreateEnemyVehicles(n), nullptr);
    EXPECT_EQ(manager->liveVehicles, 2);
}

TEST_F(SpawnerTest, AVehicleAtAMarkerIsParkedOffWithTheMarkersTurn) {
    ground();
    CreateAI& s = spawner(false, false);
    GameObject& marker = world.createObject("ParkMarker");
    marker.transform().setPosition({12, 0.6f, 4});
    // A quarter turn about the vertical axis turns the forward direction from +z to +x, which the
    // check on forward().x relies on.
    marker.transform().setEulerAngles({0, 90, 0});
    frames(1);
    GameObject* v = s.CreateEnemyVehicles_OnSide(marker);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name(), "AIVehicle_Enemy");
    EXPECT_EQ(v->getComponent<AIVehicle>()->status, AIVehicle::kParkedOff);
    EXPECT_FALSE(v->getComponent<kits::vehicle::DistanceDespawner>()->enabled());
    EXPECT_NEAR(v->transform().forward().x, 1.0f, 1e-4f);
    // The vehicle takes the marker's own position, height 0.6 included. It is not lifted 2 above
    // the ground as a scanned one is.
    EXPECT_NEAR(glm::distance(v->transform().position(), Vec3(12, 0.6f, 4)), 0.0f, 1e-4f);
}

// ---- bad scene data: one line each, nothing spawned, no crash ----

struct BadCase {
    const char* name;
    const char* line;  // part of the log line
    int lines;         // one for each bad thing, never repeated
    // A plain function pointer, so the lambdas below cannot capture and get the fixture and
    // manager as arguments. It runs before the first frame.
    void (*arrange)(SpawnerTest&, TrafficManager&);
};

// The using lines make the protected helpers public, since the arranging lambdas stand outside the
// class.
class BadInputTest : public SpawnerTest, public ::testing::WithParamInterface<BadCase> {
  public:
    using SpawnerTest::ground;
    using SpawnerTest::lonelyNode;
    using SpawnerTest::path;
};

TEST_P(BadInputTest, CostsOneLogLineAndSpawnsNothing) {
    const BadCase& tc = GetParam();
    // A pad of 60 ends at 30 from the centre, so a path at z = -85 has no ground under it unless a
    // case lays more.
    GameObject& g = ground(60);
    g.setName("Pad");
    world.ensureSystem<nav::NavigationWorld>();
    CreateAI& s = spawner(true, true);
    // An interval of 0.05 s is 3 frames, so 120 frames allow some 40 scans. A message repeated on
    // each scan would show at once in the count.
    s.InstantiateTime = 0.05f;
    tc.arrange(*this, *manager);
    frames(120);
    EXPECT_EQ(linesWith(tc.line), tc.lines) << tc.line;
    EXPECT_EQ(vehiclesNamed("AIVehicle"), 0);
    EXPECT_EQ(manager->liveVehicles, 0);
    // Only the cases with Walker or Empty in their names expect no walkers. In the others the pad
    // is walkable and walkers may appear, so they are not counted.
    if (std::string(tc.name).find("Walker") != std::string::npos ||
        std::string(tc.name).find("Empty") != std::string::npos) {
        EXPECT_EQ(humans->transform().childCount(), 0u);
        EXPECT_EQ(manager->liveWalkers, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SceneData, BadInputTest,
    ::testing::Values(BadCase{"NodeWithoutNeighbours", "has no previous or next node", 1,
                              [](SpawnerTest& fx, TrafficManager&) {
                                  // The parameter is typed as the base fixture, but the object is
                                  // a BadInputTest, so the cast is valid and reaches the opened
                                  // helpers.
                                  static_cast<BadInputTest&>(fx).lonelyNode({0, 0.5f, -85});
                              }},
                      BadCase{"NodeOverNothing", "stands over nothing",
                              3,  // the three nodes of the path
                              [](SpawnerTest& fx, TrafficManager&) {
                                  static_cast<BadInputTest&>(fx).path({0, 0.5f, -85});
                              }},
                      BadCase{"EmptyVehicleTemplates", "has no vehicle templates", 1,
                              [](SpawnerTest& fx, TrafficManager& tm) {
                                  tm.vehicleTemplates.clear();
                                  // The walker list is emptied too, because this case's name also
                                  // selects the check that no walker appears.
                                  tm.walkerTemplates.clear();
                                  static_cast<BadInputTest&>(fx).path({0, 0.5f, -85});
                              }},
                      BadCase{"EmptyWalkerTemplates", "has no walker templates", 1,
                              [](SpawnerTest&, TrafficManager& tm) { tm.walkerTemplates.clear(); }},
                      BadCase{"VehicleLimitZero", "the vehicle limit is 0", 1,
                              [](SpawnerTest& fx, TrafficManager& tm) {
                                  tm.vehicleLimit = 0;
                                  // Lays ground under the nodes as well, so the limit is the one
                                  // thing left that stops a spawn and the message about missing
                                  // ground plays no part.
                                  static_cast<BadInputTest&>(fx).ground(700);
                                  static_cast<BadInputTest&>(fx).path({0, 0.5f, -85});
                              }},
                      BadCase{"VehicleLimitNegative", "the vehicle limit is -3", 1,
                              [](SpawnerTest& fx, TrafficManager& tm) {
                                  tm.vehicleLimit = -3;
                                  static_cast<BadInputTest&>(fx).ground(700);
                                  static_cast<BadInputTest&>(fx).path({0, 0.5f, -85});
                              }},
                      BadCase{"WalkerLimitZero", "the walker limit is 0", 1,
                              [](SpawnerTest&, TrafficManager& tm) { tm.walkerLimit = 0; }},
                      BadCase{"WalkerLimitNegative", "the walker limit is -1", 1,
                              [](SpawnerTest&, TrafficManager& tm) { tm.walkerLimit = -1; }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SpawnerTest, WithoutATrafficManagerItSaysSoOnceAndSpawnsNothing) {
    // Cleared first, so the static reference does not point at the manager destroyed on the next
    // line.
    TrafficManager::instance.reset();
    // Immediate removal means the spawner's first frame already finds no manager. The fixture's
    // manager pointer is stale from here on and must not be used.
    world.destroyImmediate(manager->gameObject());
    ground();
    spawner(true, true);
    path({0, 0.5f, -85});
    frames(30);
    EXPECT_EQ(linesWith("no traffic manager"), 1);
    EXPECT_EQ(vehiclesNamed("AIVehicle"), 0);
}

}  // namespace
