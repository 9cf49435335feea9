// Traffic drivers on node paths: they keep their lane round a loop for minutes, turn about
// when placed facing away, turn back at a dead end, and stop behind vehicles and for the hero.

#include <cmath>
#include <limits>
#include <vector>

#include "vehicle_fixture.h"

namespace kits::vehicle::test {
namespace {

// Nodes round a rectangle with rounded corners, anticlockwise seen from above.
std::vector<Vec3> roundedRectangle(float halfX, float halfZ, float radius, float spacing) {
    // Points lie in the y = 0 plane, and neighbours must not coincide, because Lane::distance
    // normalises and divides by the gap between them. With (80, 50, 22, 10) the result is 56
    // points: four arcs of 7, plus 10 on each long straight and 4 on each short one.
    std::vector<Vec3> pts;
    const Vec3 centres[4] = {{halfX - radius, 0, halfZ - radius},
                             {-(halfX - radius), 0, halfZ - radius},
                             {-(halfX - radius), 0, -(halfZ - radius)},
                             {halfX - radius, 0, -(halfZ - radius)}};
    for (int c = 0; c < 4; ++c) {
        // Each corner's quarter circle, then the straight to the next corner.
        const float a0 = c * kPi * 0.5f;
        // Both ends of the arc are included, so k = 0 and k = 6 are the tangent points where the
        // straights join. For radius 22 the chords are about 5.7 m, closer than the 10 m spacing
        // asked for on the straights.
        for (int k = 0; k <= 6; ++k) {
            const float a = a0 + k * (kPi * 0.5f / 6);
            pts.push_back(centres[c] + Vec3(std::cos(a), 0, std::sin(a)) * radius);
        }
        const Vec3 from = pts.back();
        const float an = a0 + kPi * 0.5f;
        const Vec3 to = centres[(c + 1) % 4] + Vec3(std::cos(an), 0, std::sin(an)) * radius;
        // Rounds down, so the real gap is at least the spacing: 116 m at 10 m gives 11 steps of
        // about 10.5 m. The loop below leaves out k = 0 and k = steps, since the two arcs already
        // supply those points.
        const int steps = static_cast<int>(glm::distance(from, to) / spacing);
        for (int k = 1; k < steps; ++k)
            pts.push_back(glm::mix(from, to, static_cast<float>(k) / steps));
    }
    // The last point is not a copy of the first. A closed path gets its final segment from the
    // wrap-around in Lane::distance.
    return pts;
}

// Reference line the tests measure cars against. It is built from the raw points and an expected
// offset, independently of AIVehicle::laneOffset, so an error there shows up as distance.
struct Lane {
    std::vector<Vec3> points;
    bool closed = true;
    // Offset of the lane from the path, along the right of the path's own direction.
    float offset = 0;

    // Shortest horizontal distance from p to the shifted path. Height is ignored, so a car's ride
    // height does not count as error. With no segments the result stays infinite, which fails any
    // upper limit in a test.
    float distance(const Vec3& p) const {
        float best = std::numeric_limits<float>::infinity();
        const std::size_t n = points.size();
        // An open path of n points has n - 1 segments. A closed one has n, the last running from
        // point n - 1 back to point 0 through the modulo.
        for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
            const Vec3 a0 = points[i];
            const Vec3 b0 = points[(i + 1) % n];
            // For a path heading along +z this gives +x, so a positive offset lies to the right.
            // On the anticlockwise loop that is the outer side: offset 3.5 turns a 22 m bend into
            // 25.5 m, and -3.5 into 18.5 m.
            const Vec3 right = glm::normalize(glm::cross(axis::up, b0 - a0));
            const Vec2 a(a0.x + right.x * offset, a0.z + right.z * offset);
            const Vec2 b(b0.x + right.x * offset, b0.z + right.z * offset);
            const Vec2 q(p.x, p.z);
            // Clamping keeps the nearest point on the segment itself. Without it, the endless
            // extension of a far-off straight could pass close to the car and hide a real
            // departure from the lane.
            const float t = std::clamp(glm::dot(q - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
            best = std::min(best, glm::distance(q, a + (b - a) * t));
        }
        return best;
    }
};

class TrafficTest : public VehicleTest {
  protected:
    void SetUp() override {
        ground();
        GameObject& m = world.createObject("Traffic");
        manager = &m.addComponent<TrafficManager>();
    }
    // The instance is static and outlives the fixture, so it is cleared here to keep the next test
    // from seeing this test's manager.
    void TearDown() override { TrafficManager::instance.reset(); }

    // A traffic car on the lane at node `at`, facing its way of travel.
    GameObject& trafficCar(const std::vector<PathNode*>& nodes, std::size_t at, int side,
                           const char* direction, bool faceTravel = true) {
        // The node must have a neighbour in the chosen direction, because next is dereferenced
        // below. On an open path that rules out the last node going forward and the first going
        // back.
        PathNode* n = nodes[at];
        // A one-way node leads to next whatever direction says, which is why the one-way loop case
        // can pass kPreviousPoint and still travel along the path.
        const bool forward = !n->twoWay() || std::string(direction) == AIVehicle::kNextPoint;
        PathNode* next = forward ? n->next.get() : n->previous.get();
        const Vec3 lanePos = n->position() + AIVehicle::laneOffset(*n, *next, side);
        // Placed 1 m up and dropped onto the road, so tests let it settle before they measure. The
        // despawner is left out so the car cannot be removed in the middle of a test.
        GameObject& c = car(lanePos + Vec3(0, 1.0f, 0), VehicleBuild{.despawner = false});
        const Vec3 look =
            faceTravel ? next->position() - n->position() : n->position() - next->position();
        c.transform().setRotation(lookRotation(glm::normalize(look)));
        auto* ai = c.getComponent<AIVehicle>();
        ai->laneSide = side;
        ai->direction = direction;
        // Both ends of the current leg are set by hand, matching the position and heading chosen
        // above, so the driver starts with a known target.
        ai->currentNode = Ref<PathNode>(n);
        ai->nextNode = Ref<PathNode>(next);
        return c;
    }

    TrafficManager* manager = nullptr;
};

struct LoopCase {
    const char* name;
    const char* mode;
    // The side is relative to the path's own direction, not to the way the car travels. A car
    // going to the previous point in the right lane therefore has that lane on its own left.
    int side;
    const char* direction;
    float offset;  // expected lane offset from the path, right of its own direction
};

class LoopTest : public TrafficTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTest, AiVehicleKeepsItsLaneRoundALoopForTwoMinutes) {
    const LoopCase& lc = GetParam();
    const std::vector<Vec3> pts = roundedRectangle(80, 50, 22, 10);
    PathLayout layout;
    layout.mode = lc.mode;
    const std::vector<PathNode*> nodes = layPath(world, pts, layout);
    GameObject& c = trafficCar(nodes, 3, lc.side, lc.direction);
    auto* ai = c.getComponent<AIVehicle>();
    auto* p = c.getComponent<VehiclePhysics>();
    const Lane lane{pts, true, lc.offset};

    runSeconds(3);  // settling and pulling away
    float worst = 0, lowest = 1, travelled = 0;
    Vec3 last = c.transform().position();
    std::vector<bool> visited(nodes.size(), false);
    for (int second = 0; second < 120; ++second) {
        // Nodes are checked after each frame, not once a second: at 40 km/h the car covers about
        // 11 m in a second and would skip bend nodes under 6 m apart.
        for (int frame = 0; frame < 60; ++frame) {
            world.frame(1.0 / 60);
            for (std::size_t i = 0; i < nodes.size(); ++i)
                if (ai->currentNode.get() == nodes[i]) visited[i] = true;
        }
        const Vec3 at = c.transform().position();
        worst = std::max(worst, lane.distance(at));
        lowest = std::min(lowest, uprightness(c));
        // Sums straight lines between one-second samples, which cut the bends slightly, so the
        // figure errs on the low side.
        travelled += glm::distance(at, last);
        last = at;
    }
    EXPECT_LT(worst, 1.0f) << lc.name;
    EXPECT_GT(lowest, 0.97f) << lc.name;
    // About 40 km/h, slower in the bends: several laps of a 400 m loop.
    EXPECT_GT(travelled, 900.0f) << lc.name;
    // No node may be left out, so a car that cuts across the loop or circles in one spot fails
    // even if it covers the distance.
    EXPECT_EQ(std::count(visited.begin(), visited.end(), false), 0) << lc.name;
    EXPECT_FALSE(ai->turningAbout());
    EXPECT_LE(p->speedKmh(), ai->speed + 2.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Lanes, LoopTest,
    ::testing::Values(LoopCase{"left lane towards next", "TwoWay", AIVehicle::kLaneLeft,
                               AIVehicle::kNextPoint, -3.5f},
                      LoopCase{"right lane towards previous", "TwoWay", AIVehicle::kLaneRight,
                               AIVehicle::kPreviousPoint, 3.5f},
                      LoopCase{"centre of a two-way road", "TwoWay", AIVehicle::kLaneCentre,
                               AIVehicle::kNextPoint, 0.0f},
                      LoopCase{"one-way road, right half", "OneWay", AIVehicle::kLaneRight,
                               AIVehicle::kPreviousPoint, 1.75f}),
    [](const ::testing::TestParamInfo<LoopCase>& testCase) {
        // GoogleTest accepts no spaces or punctuation in parameter names, so "one-way road, right
        // half" becomes "one_way_road__right_half". The cast to unsigned char matters because
        // isalnum is undefined for negative values.
        std::string n = testCase.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(TrafficTest, VehiclePlacedFacingAwayTurnsAboutAndThenKeepsItsLane) {
    const std::vector<Vec3> pts = roundedRectangle(80, 50, 22, 10);
    const std::vector<PathNode*> nodes = layPath(world, pts);
    GameObject& c = trafficCar(nodes, 5, AIVehicle::kLaneLeft, AIVehicle::kNextPoint, false);
    auto* ai = c.getComponent<AIVehicle>();
    // Long enough for the car to drop and begin its turn, yet short enough that the turn is still
    // under way when checked.
    runSeconds(1.5);
    EXPECT_TRUE(ai->turningAbout());
    runSeconds(25);
    EXPECT_FALSE(ai->turningAbout());
    const Lane lane{pts, true, -3.5f};
    float worst = 0;
    for (int second = 0; second < 60; ++second) {
        runSeconds(1);
        worst = std::max(worst, lane.distance(c.transform().position()));
    }
    // Looser than the 1 m of the loop test, and measured only after the 26.5 s allowed for turning
    // about and rejoining the lane.
    EXPECT_LT(worst, 1.5f);
    EXPECT_GT(uprightness(c), 0.97f);
}

TEST_F(TrafficTest, DeadEndTurnsBackInTheOtherLane) {
    std::vector<Vec3> pts;
    for (int i = 0; i < 8; ++i)
        pts.push_back({0, 0, i * 12.0f});
    PathLayout layout;
    layout.closed = false;
    const std::vector<PathNode*> nodes = layPath(world, pts, layout);
    GameObject& c = trafficCar(nodes, 1, AIVehicle::kLaneLeft, AIVehicle::kNextPoint);
    auto* ai = c.getComponent<AIVehicle>();
    double seconds = 0;
    // Polls in half-second steps, since the moment of turning depends on the drive. The 30 s cap
    // ends the loop if the car never turns, and the direction check after it then fails.
    while (ai->direction == std::string(AIVehicle::kNextPoint) && seconds < 30) {
        runSeconds(0.5);
        seconds += 0.5;
    }
    EXPECT_EQ(ai->direction, AIVehicle::kPreviousPoint);
    EXPECT_EQ(ai->laneSide, AIVehicle::kLaneRight);
    runSeconds(10);
    // Back down the road in the right-hand lane of the path, heading for its start.
    EXPECT_LT(c.transform().position().z, 60.0f);
    // The path runs along +z, so its right-hand lane is at x = +3.5, while the car set out at
    // -3.5. Both the stored lane side and the real position must have changed.
    EXPECT_NEAR(c.transform().position().x, 3.5f, 1.5f);
    // Below -0.8 means the nose points within about 37 degrees of straight back.
    EXPECT_LT(c.transform().forward().z, -0.8f);
}

// (A parked car in the lane is waited for only a little: traffic_flow_test.cpp has it gone
// round.)
TEST_F(TrafficTest, StopsShortForTheHeroAndGoesOnOnceHeLeaves) {
    std::vector<Vec3> pts;
    for (int i = 0; i < 30; ++i)
        pts.push_back({0, 0, i * 10.0f});
    PathLayout layout;
    layout.closed = false;
    const std::vector<PathNode*> nodes = layPath(world, pts, layout);
    GameObject& c = trafficCar(nodes, 0, AIVehicle::kLaneLeft, AIVehicle::kNextPoint);
    // Taken from the car, so the hero stands squarely in its lane and not merely near the road.
    const float laneX = c.transform().position().x;
    GameObject& hero = world.createObject("Hero");
    hero.setTag("Player");
    hero.transform().setPosition({laneX, 1, 80});
    hero.addComponent<physics::CapsuleCollider>();
    manager->player = Ref<GameObject>(hero);
    auto* ai = c.getComponent<AIVehicle>();
    auto* p = c.getComponent<VehiclePhysics>();
    // Long past the 30 s a stuck vehicle gets: the hero in the way does not count.
    runSeconds(45);
    // The car's origin is 2.1 m behind its front. The two limits below put the front between z =
    // 68 and z = 78.5, a gap of 1.5 to 12 m: no contact, but no stop far short either.
    const float front = c.transform().position().z + 2.1f;
    EXPECT_NEAR(p->forwardSpeed(), 0.0f, 0.2f);
    EXPECT_TRUE(ai->blocked());
    EXPECT_FALSE(ai->goingRound());
    EXPECT_LT(front, 80.0f - 1.5f);
    EXPECT_GT(front, 80.0f - 12.0f);
    // He steps off the road.
    hero.transform().setPosition({laneX + 30, 1, 80});
    runSeconds(10);
    EXPECT_FALSE(ai->blocked());
    // Beyond the spot at z = 80 where he stood, so the car has truly driven on and not just
    // cleared its blocked flag.
    EXPECT_GT(c.transform().position().z, 90.0f);
}

TEST_F(TrafficTest, ParkedStatusesHoldStillAndPlayerDrivenIsLeftAlone) {
    std::vector<Vec3> pts;
    for (int i = 0; i < 10; ++i)
        pts.push_back({0, 0, i * 10.0f});
    PathLayout layout;
    layout.closed = false;
    const std::vector<PathNode*> nodes = layPath(world, pts, layout);
    GameObject& c = trafficCar(nodes, 0, AIVehicle::kLaneLeft, AIVehicle::kNextPoint);
    auto* ai = c.getComponent<AIVehicle>();
    auto* p = c.getComponent<VehiclePhysics>();
    runSeconds(4);
    // The car must be moving first, otherwise standing still after the status change would prove
    // nothing.
    ASSERT_GT(p->forwardSpeed(), 3.0f);
    ai->status = AIVehicle::kParkedOff;
    runSeconds(4);
    EXPECT_NEAR(p->forwardSpeed(), 0.0f, 0.1f);
    EXPECT_FALSE(p->engineRunning());
    // Differs from kParkedOff in the engine alone: it runs again, yet the car must not creep
    // forward.
    ai->status = AIVehicle::kParkedOn;
    runSeconds(1);
    EXPECT_TRUE(p->engineRunning());
    EXPECT_NEAR(p->forwardSpeed(), 0.0f, 0.1f);
    ai->status = AIVehicle::kPlayerDriven;
    p->drive({0, 0, 0.7f});
    runSeconds(1);
    // The input was given once and must still be there a second later. Exact comparison is right,
    // because the value is stored and not computed; a driver still steering would have overwritten
    // it.
    EXPECT_EQ(p->input().steer, 0.7f);
}

}  // namespace
}  // namespace kits::vehicle::test
