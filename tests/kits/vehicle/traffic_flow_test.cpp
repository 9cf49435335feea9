// Traffic that flows on real streets: cars placed against their travel turn about between
// the kerbs, get round what stands in their lane, share a corner by the dozen, give way at
// junctions, and one that gets nowhere for 30 s is taken away, counted down once.

#include <algorithm>
#include <string>
#include <vector>

#include "kits/vehicle/junction_map.h"
#include "street_fixture.h"

namespace kits::vehicle::test {
namespace {

std::vector<Vec3> straightLine(float z0, float z1, float spacing) {
    std::vector<Vec3> pts;
    for (float z = z0; z <= z1 + 1e-3f; z += spacing)
        pts.push_back({0, 0, z});
    return pts;
}

PathLayout streetLayout(bool closed = false) {
    PathLayout layout;
    layout.closed = closed;
    layout.laneWidth = kStreetLaneWidth;
    return layout;
}

// A wheel standing this high is on the kerb (contacts on the road read a few centimetres).
constexpr float kOnTheKerb = 0.15f;

// How far a car's body reaches from the middle of a street running along z.
float widestReach(const GameObject& c) {
    float reach = 0;
    for (const Vec2& p : StreetTest::footprint(c))
        reach = std::max(reach, std::abs(p.x));
    return reach;
}

struct TurnCase {
    const char* name;
    int side;
    const char* direction;
    float travelZ;  // sign of the travel along z
    float laneX;    // where its lane lies
};

class TurnAboutTest : public StreetTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnAboutTest, PlacedAgainstItsTravelItTurnsAboutBetweenTheKerbs) {
    const TurnCase& tc = GetParam();
    straightStreet(-250, 250);
    const std::vector<PathNode*> nodes =
        layPath(world, straightLine(-240, 240, 10), streetLayout());
    GameObject& c = trafficCarAt(*nodes[24], tc.side, tc.direction, false);
    auto* ai = c.getComponent<AIVehicle>();

    float reach = 0, climbed = -1;
    bool turned = false;
    for (int step = 0; step < 60 * 20; ++step) {
        world.frame(1.0 / 60);
        reach = std::max(reach, widestReach(c));
        climbed = std::max(climbed, highestWheelContact(c));
        turned = turned || ai->turningAbout();
    }
    EXPECT_TRUE(turned) << tc.name;
    EXPECT_FALSE(ai->turningAbout()) << tc.name;
    // The body never over the kerb, the wheels never on it.
    EXPECT_LT(reach, kCarriageHalf - 0.1f) << tc.name;
    EXPECT_LT(climbed, kOnTheKerb) << tc.name;
    // Off along its travel, in its lane.
    EXPECT_GT(c.transform().forward().z * tc.travelZ, 0.95f) << tc.name;
    EXPECT_GT(c.transform().position().z * tc.travelZ, 30.0f) << tc.name;
    EXPECT_NEAR(c.transform().position().x, tc.laneX, 0.6f) << tc.name;
    EXPECT_GT(uprightness(c), 0.97f);
}

INSTANTIATE_TEST_SUITE_P(
    SpawnedWays, TurnAboutTest,
    ::testing::Values(TurnCase{"LeftLaneTowardsNext", AIVehicle::kLaneLeft, AIVehicle::kNextPoint,
                               1, -kStreetLaneWidth},
                      TurnCase{"RightLaneTowardsPrevious", AIVehicle::kLaneRight,
                               AIVehicle::kPreviousPoint, -1, kStreetLaneWidth}),
    [](const ::testing::TestParamInfo<TurnCase>& i) { return std::string(i.param.name); });

struct BlockerCase {
    const char* name;
    bool building;  // a wall standing in the lane; otherwise a parked car
};

class GoRoundTest : public StreetTest, public ::testing::WithParamInterface<BlockerCase> {};

TEST_P(GoRoundTest, StopsShortBacksOffAndGetsRound) {
    straightStreet(-10, 210);
    const std::vector<PathNode*> nodes = layPath(world, straightLine(0, 200, 10), streetLayout());
    GameObject& c = trafficCarAt(*nodes[0], AIVehicle::kLaneLeft, AIVehicle::kNextPoint, true);
    auto* ai = c.getComponent<AIVehicle>();
    const float laneX = -kStreetLaneWidth;
    GameObject& blocker = GetParam().building ? slab({laneX, 0, 80}, {2.0f, 3.0f, 4.0f}, "Kiosk")
                                              : car({laneX, 1.0f, 80}, playerVehicle());
    runSeconds(1);
    const Vec3 blockerAt = blocker.transform().position();
    const float blockerBack = 80 - 2.0f;

    // First it stops short.
    float stoppedFront = -1;
    bool wentRound = false;
    float reach = 0, climbed = -1;
    for (int step = 0; step < 60 * 40 && c.transform().position().z < 130; ++step) {
        world.frame(1.0 / 60);
        const float front = c.transform().position().z + ai->noseDistance;
        if (stoppedFront < 0 && ai->blocked() &&
            std::abs(c.getComponent<VehiclePhysics>()->forwardSpeed()) < 0.1f)
            stoppedFront = front;
        wentRound = wentRound || ai->goingRound();
        reach = std::max(reach, widestReach(c));
        climbed = std::max(climbed, highestWheelContact(c));
    }
    EXPECT_GT(stoppedFront, blockerBack - 12.0f) << GetParam().name;
    EXPECT_LT(stoppedFront, blockerBack - 0.3f) << GetParam().name;
    EXPECT_TRUE(wentRound) << GetParam().name;
    // Past it and back in its lane, without pushing it or touching a kerb.
    EXPECT_GE(c.transform().position().z, 130.0f) << GetParam().name;
    EXPECT_NEAR(c.transform().position().x, laneX, 0.6f) << GetParam().name;
    EXPECT_LT(glm::distance(blocker.transform().position(), blockerAt), 0.2f) << GetParam().name;
    EXPECT_LT(reach, kCarriageHalf - 0.1f) << GetParam().name;
    EXPECT_LT(climbed, kOnTheKerb) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Blockers, GoRoundTest,
                         ::testing::Values(BlockerCase{"ParkedCar", false},
                                           BlockerCase{"Building", true}),
                         [](const ::testing::TestParamInfo<BlockerCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
}  // namespace kits::vehicle::test

namespace kits::vehicle::test {
namespace {

// Every car keeps getting somewhere: the least distance any car drove in a window of time.
// Also how low any body tipped, how high any wheel stood and how often two bodies touched.
struct FlowWatch {
    // Refs, so a car taken away shows as gone rather than dangling.
    std::vector<Ref<GameObject>> cars;
    std::vector<Vec3> last;
    std::vector<float> driven;
    float slowestWindow = 1e9f;
    float lowestUpright = 1;
    float highestWheel = -1;
    int overlaps = 0;

    void begin() {
        last.clear();
        for (const Ref<GameObject>& c : cars)
            last.push_back(c ? c->transform().position() : Vec3(0));
        driven.assign(cars.size(), 0.0f);
    }
    void endWindow() {
        for (float d : driven)
            slowestWindow = std::min(slowestWindow, d);
        driven.assign(cars.size(), 0.0f);
    }
    void step() {
        shapes.clear();
        for (std::size_t i = 0; i < cars.size(); ++i) {
            if (!cars[i]) {
                ++gone;
                continue;
            }
            const Vec3 at = cars[i]->transform().position();
            driven[i] += glm::distance(at, last[i]);
            last[i] = at;
            lowestUpright = std::min(lowestUpright, glm::dot(cars[i]->transform().up(), axis::up));
            highestWheel = std::max(highestWheel, StreetTest::highestWheelContact(*cars[i]));
            shapes.push_back(StreetTest::footprint(*cars[i], 0.05f));
        }
        for (std::size_t i = 0; i < shapes.size(); ++i)
            for (std::size_t j = i + 1; j < shapes.size(); ++j)
                if (glm::distance2(shapes[i][0], shapes[j][0]) < 50.0f &&
                    StreetTest::overlap(shapes[i], shapes[j]))
                    ++overlaps;
    }
    std::vector<std::array<Vec2, 4>> shapes;
    int gone = 0;  // steps summed over cars no longer there
};

TEST_F(StreetTest, TwelveCarsShareARightAngledTwoWayCornerForMinutes) {
    // A ring street of four right-angled corners between its pavements.
    constexpr float kHalfX = 45, kHalfZ = 30;
    ringStreet(kHalfX, kHalfZ);
    const std::vector<PathNode*> nodes =
        layPath(world, rectangle(kHalfX, kHalfZ, 10), streetLayout(true));
    FlowWatch watch;
    for (std::size_t i = 0; i < 6; ++i) {
        // Six each way, spread round the ring.
        watch.cars.push_back(
            &trafficCarAt(*nodes[i * 5], AIVehicle::kLaneLeft, AIVehicle::kNextPoint, true));
        watch.cars.push_back(&trafficCarAt(*nodes[i * 5 + 2], AIVehicle::kLaneRight,
                                           AIVehicle::kPreviousPoint, true));
    }
    runSeconds(2);
    watch.begin();
    for (int window = 0; window < 6; ++window) {
        for (int step = 0; step < 60 * 30; ++step) {
            world.frame(1.0 / 60);
            watch.step();
        }
        watch.endWindow();
    }
    // Three minutes on, all twelve still there, none jammed, none over a kerb or touching.
    EXPECT_EQ(watch.gone, 0);
    EXPECT_GT(watch.slowestWindow, 150.0f);
    EXPECT_EQ(watch.overlaps, 0);
    EXPECT_LT(watch.highestWheel, kOnTheKerb);
    EXPECT_GT(watch.lowestUpright, 0.95f);
}

}  // namespace
}  // namespace kits::vehicle::test

namespace kits::vehicle::test {
namespace {

TEST_F(StreetTest, JunctionsAreFoundWhereChainsCrossOnceAndForgottenWhenANodeGoes) {
    // Two chains crossing at (0, 0), a third ending on the first at (0, 30), a fourth
    // alongside the first never meeting it.
    PathLayout open = streetLayout();
    const auto a = layPath(world, straightLine(-40, 40, 10), open);
    std::vector<Vec3> across, ending, alongside;
    for (float x = -40; x <= 40; x += 10) {
        across.push_back({x, 0, 0});
        alongside.push_back({x + 0.5f, 0, -60});
    }
    for (float x = 30; x >= 0; x -= 10)
        ending.push_back({x, 0, 30});
    layPath(world, across, open);
    layPath(world, ending, open);
    layPath(world, alongside, open);
    JunctionMap& map = world.ensureSystem<JunctionMap>();
    ASSERT_EQ(map.junctions().size(), 2u);
    std::vector<Vec3> centres;
    for (const Junction& j : map.junctions()) {
        centres.push_back(j.centre);
        EXPECT_EQ(j.chains.size(), 2u);
        EXPECT_NEAR(j.radius, 2 * kStreetLaneWidth + 1, 0.01f);
    }
    std::sort(centres.begin(), centres.end(),
              [](const Vec3& p, const Vec3& q) { return p.z < q.z; });
    EXPECT_LT(glm::distance(centres[0], Vec3(0, 0, 0)), 0.1f);
    EXPECT_LT(glm::distance(centres[1], Vec3(0, 0, 30)), 0.1f);
    // The first chain's segment from z = 0 to 10 knows its crossing at its start, either way.
    const auto& onSegment = map.on(*a[4], *a[5]);
    ASSERT_EQ(onSegment.size(), 1u);
    EXPECT_NEAR(onSegment[0].along, 0.0f, 0.1f);
    EXPECT_EQ(map.on(*a[5], *a[4]).size(), 1u);
    // Kept until a node goes.
    const auto generation = map.generation();
    map.junctions();
    EXPECT_EQ(map.generation(), generation);
    world.destroyImmediate(a[3]->gameObject());
    world.destroyImmediate(a[4]->gameObject());
    EXPECT_GT(map.junctions().size(), 0u);
    EXPECT_GT(map.generation(), generation);
    EXPECT_EQ(map.junctions().size(), 1u);  // only the one at (0, 30) is left
}

TEST_F(StreetTest, AJunctionGoesToTheFirstToComeAndItsOwnChainFollows) {
    const auto a = layPath(world, straightLine(-40, 40, 10), streetLayout());
    std::vector<Vec3> across;
    for (float x = -40; x <= 40; x += 10)
        across.push_back({x, 0, 0});
    layPath(world, across, streetLayout());
    JunctionMap& map = world.ensureSystem<JunctionMap>();
    ASSERT_EQ(map.junctions().size(), 1u);
    const int one = map.chainOf(*a[0]), other = 1 - one;
    int p = 0, q = 0, r = 0, s = 0;  // four drivers
    EXPECT_TRUE(map.request(0, &p, one, false, 1.0));
    EXPECT_TRUE(map.request(0, &q, one, false, 1.1));  // behind it on the same street
    EXPECT_FALSE(map.request(0, &r, other, false, 1.2));
    // Once the cross street waits, its own chain no longer slips in ahead of it.
    EXPECT_FALSE(map.request(0, &s, one, false, 1.3));
    // Committed (too near to stop) goes anyway.
    EXPECT_TRUE(map.request(0, &s, one, true, 1.4));
    map.release(0, &p);
    map.release(0, &q);
    map.release(0, &s);
    EXPECT_TRUE(map.request(0, &r, other, false, 1.5));
    EXPECT_TRUE(map.holds(0, &r));
    // A waiter that stops asking is forgotten.
    EXPECT_FALSE(map.request(0, &p, one, false, 1.6));
    map.releaseAll(&r);
    EXPECT_TRUE(map.request(0, &q, one, false, 5.0));
}

TEST_F(StreetTest, CarsOnTwoCrossingLoopsGiveWayAndNeverCollideOrLock) {
    // Two two-way loops crossing each other at four junctions.
    const auto wide = layPath(world, rectangle(45, 20, 10), streetLayout(true));
    const auto tall = layPath(world, rectangle(20, 45, 10), streetLayout(true));
    ASSERT_EQ(world.ensureSystem<JunctionMap>().junctions().size(), 4u);
    // Kept under one holder as the spawner keeps them: each still sees the others as others.
    GameObject& holder = world.createObject("TrafficVehicles");
    FlowWatch watch;
    for (const auto* loop : {&wide, &tall})
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t at = (i * loop->size()) / 3 + 1;
            watch.cars.push_back(
                &trafficCarAt(*(*loop)[at], AIVehicle::kLaneLeft, AIVehicle::kNextPoint, true));
            watch.cars.push_back(&trafficCarAt(*(*loop)[at + 2], AIVehicle::kLaneRight,
                                               AIVehicle::kPreviousPoint, true));
        }
    for (const Ref<GameObject>& c : watch.cars)
        c->transform().setParent(&holder.transform());
    runSeconds(1);
    watch.begin();
    bool gaveWay = false;
    for (int window = 0; window < 4; ++window) {
        for (int step = 0; step < 60 * 30; ++step) {
            world.frame(1.0 / 60);
            watch.step();
            for (const Ref<GameObject>& c : watch.cars)
                if (c)
                    gaveWay = gaveWay ||
                              (c->getComponent<AIVehicle>()->givingWay() &&
                               std::abs(c->getComponent<VehiclePhysics>()->forwardSpeed()) < 0.3f);
        }
        watch.endWindow();
    }
    EXPECT_TRUE(gaveWay);
    EXPECT_EQ(watch.overlaps, 0);
    EXPECT_GT(watch.slowestWindow, 100.0f);
    EXPECT_GT(watch.lowestUpright, 0.95f);
    EXPECT_EQ(watch.gone, 0);
}

}  // namespace
}  // namespace kits::vehicle::test

namespace kits::vehicle::test {
namespace {

struct StuckCase {
    const char* name;
    bool heroInTheWay;      // the hero stands in front of it instead of a wall
    bool despawnerEnabled;  // off for vehicles that are never taken away
    bool removed;
};

class StuckTest : public StreetTest, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckTest, NoProgressFor30SecondsTakesTheCarAwayAndCountsItDownOnce) {
    const StuckCase& sc = GetParam();
    const auto nodes = layPath(world, straightLine(0, 200, 10), streetLayout());
    GameObject& c =
        trafficCarAt(*nodes[2], AIVehicle::kLaneLeft, AIVehicle::kNextPoint, true, VehicleBuild{});
    const Vec3 at = c.transform().position();
    const Ref<GameObject> alive(c);  // empties once the car is gone
    c.getComponent<DistanceDespawner>()->setEnabled(sc.despawnerEnabled);
    if (sc.heroInTheWay) {
        GameObject& hero = world.createObject("Hero");
        hero.setTag("Player");
        hero.transform().setPosition(at + Vec3(0, 0, 6));
        hero.addComponent<physics::CapsuleCollider>();
        manager->player = Ref<GameObject>(hero);
    } else {
        // Walled in close on every side: it can neither go on, back off nor turn.
        slab(at + Vec3(0, -1, 3.0f), {4, 3, 0.5f}, "Wall");
        slab(at + Vec3(0, -1, -3.0f), {4, 3, 0.5f}, "Wall");
        slab(at + Vec3(1.6f, -1, 0), {0.5f, 3, 6}, "Wall");
        slab(at + Vec3(-1.6f, -1, 0), {0.5f, 3, 6}, "Wall");
    }
    manager->liveVehicles = 3;
    runSeconds(29);
    EXPECT_TRUE(alive.get()) << sc.name;
    EXPECT_EQ(manager->liveVehicles, 3) << sc.name;
    runSeconds(3);
    EXPECT_EQ(alive.get() == nullptr, sc.removed) << sc.name;
    runSeconds(10);
    EXPECT_EQ(manager->liveVehicles, sc.removed ? 2 : 3) << sc.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, StuckTest,
                         ::testing::Values(StuckCase{"WalledIn", false, true, true},
                                           StuckCase{"HeroInTheWay", true, true, false},
                                           StuckCase{"NeverDespawned", false, false, false}),
                         [](const ::testing::TestParamInfo<StuckCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(VehicleTest, BikeFromStandstillAtFullThrottleKeepsBothWheelsDown) {
    ground();
    GameObject& b = bike({0, 1.0f, 0}, [] {
        VehicleBuild build = bikeDefaults();
        build.traffic = false;
        build.despawner = false;
        return build;
    }());
    b.getComponent<Seat>()->driving = true;
    runSeconds(1);
    auto* drive = b.getComponent<VehiclePhysics>();
    auto* rv = b.getComponent<physics::RaycastVehicle>();
    // The front wheel's load at rest, to compare with while it pulls away.
    int front = 0;
    while (front < rv->wheelCount() && !rv->wheelSettings(front).front)
        ++front;
    ASSERT_LT(front, rv->wheelCount());
    const float frontAtRest = rv->wheel(front).suspensionForce;
    drive->drive({1, 0, 0});
    float worstPitch = 0, lightestFront = 1e9f;
    int airborneSteps = 0;
    for (int step = 0; step < 60 * 8; ++step) {
        world.frame(1.0 / 60);
        const Vec3 f = b.transform().forward();
        worstPitch = std::max(worstPitch, std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg);
        lightestFront = std::min(lightestFront, rv->wheel(front).suspensionForce);
        for (int w = 0; w < rv->wheelCount(); ++w)
            airborneSteps += rv->wheel(w).inContact ? 0 : 1;
    }
    EXPECT_EQ(airborneSteps, 0);
    // The suspension squats a few degrees; the front wheel keeps a good share of its load.
    EXPECT_LT(worstPitch, 6.0f);
    EXPECT_GT(lightestFront, 0.15f * frontAtRest);
    EXPECT_GT(uprightness(b), 0.95f);
    EXPECT_GT(drive->speedKmh(), 60.0f);  // and it still gets going
}

}  // namespace
}  // namespace kits::vehicle::test
