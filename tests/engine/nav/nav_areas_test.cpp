// Kinds of ground: colliders on given layers become road, pavement or crossing polygons, and
// queries and agents with an area mask keep to theirs. The street below is a road between two
// raised pavements with one zebra crossing over it.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/physics_world.h"

namespace engine::nav {
namespace {

constexpr int kRoadLayer = 16;
constexpr int kCrossingLayer = 17;
constexpr int kPavementLayer = 18;
// Every area bit but the road's, so pavement and crossing stay open.
constexpr NavAreaMask kOffTheRoad = kAllNavAreas & ~navAreaBit(NavArea::Road);
// The crossing spans z in [-2, 2]; the road x in [-10, 10].
constexpr float kCrossingHalf = 2;
constexpr float kRoadHalf = 10;

class NavAreas : public ::testing::Test {
  protected:
    // A box's top is its centre plus half its height: the road ends up at 0, the crossing at 0.04
    // and the pavements at -0.35 + 0.5 = 0.15. The pavements cover 10 to 20 m either side, so they
    // meet the road's edges. The boxes have to be in place before the mesh is built from them.
    void SetUp() override {
        box("Road", kRoadLayer, {0, -0.5f, 0}, {2 * kRoadHalf, 1, 60});
        box("Crossing", kCrossingLayer, {0, 0.02f, 0}, {2 * kRoadHalf, 0.04f, 2 * kCrossingHalf});
        box("PavementW", kPavementLayer, {-15, -0.35f, 0}, {10, 1, 60});
        box("PavementE", kPavementLayer, {15, -0.35f, 0}, {10, 1, 60});
        nav = &world.ensureSystem<NavigationWorld>();
        NavigationSettings s;
        // Borders are resolved in cells of 0.25 m, so the checks below leave some slack around
        // them.
        s.mesh.cellSize = 0.25f;
        s.mesh.tileSize = 64;
        s.layerAreas = {{kRoadLayer, NavArea::Road},
                        {kCrossingLayer, NavArea::Crossing},
                        {kPavementLayer, NavArea::Pavement}};
        nav->setSettings(s);
        // A fatal failure in SetUp skips the test body, so no test runs without a mesh.
        ASSERT_TRUE(nav->build(world));
    }
    void box(const char* name, int layer, const Vec3& centre, const Vec3& size) {
        GameObject& o = world.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(centre);
        o.addComponent<physics::BoxCollider>().setSize(size);
    }
    // Metres of the path that run over plain road (off the crossing), sampled every 0.25 m.
    static float onPlainRoad(const std::vector<Vec3>& path) {
        float metres = 0;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const float length = glm::distance(path[i], path[i + 1]);
            // At least one step, so that two points in the same place do not lead to a division by
            // zero.
            const int steps = std::max(1, static_cast<int>(length / 0.25f));
            for (int k = 0; k < steps; ++k) {
                // Looks at the middle of each step: with 4 steps the first sample lies at 0.125 of
                // the way. Corners shared by two segments are not counted twice.
                const Vec3 p = glm::mix(path[i], path[i + 1], (k + 0.5f) / steps);
                // Leaves out half a metre inside each kerb and 0.3 m beside the crossing, so a
                // path that hugs a border still counts as 0.
                if (std::abs(p.x) < kRoadHalf - 0.5f && std::abs(p.z) > kCrossingHalf + 0.3f)
                    metres += length / steps;
            }
        }
        return metres;
    }

    World world;
    physics::PhysicsWorld& physicsWorld = world.ensureSystem<physics::PhysicsWorld>();
    NavigationWorld* nav = nullptr;
};

TEST_F(NavAreas, EachLayerBecomesItsArea) {
    const NavMesh* mesh = nav->mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->areaAt({0, 0, 20}), NavArea::Road);
    // The road runs on beneath the crossing here, so the upper surface has to decide the area.
    EXPECT_EQ(mesh->areaAt({0, 0.05f, 0}), NavArea::Crossing);
    EXPECT_EQ(mesh->areaAt({-15, 0.15f, 20}), NavArea::Pavement);
    EXPECT_EQ(mesh->areaAt({15, 0.15f, -20}), NavArea::Pavement);
}

struct CrossCase {
    const char* name;
    NavAreaMask areas;
    float maxOnRoad;  // metres of plain road the path may cross
    // A value above zero proves that the road was used. Straight across at z = 20, the stretch
    // from x = -9.5 to 9.5 counts for 19 m, more than the 15 asked for.
    float minOnRoad;
};

class CrossTheStreet : public NavAreas, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(CrossTheStreet, PathsKeepToTheirAreas) {
    const CrossCase& tc = GetParam();
    // Starts as a failure, so Complete must come from findPath.
    PathStatus status = PathStatus::Invalid;
    const auto path = nav->findPath({-15, 0.15f, 20}, {15, 0.15f, 20}, &status, tc.areas);
    ASSERT_EQ(status, PathStatus::Complete);
    EXPECT_LE(onPlainRoad(path), tc.maxOnRoad);
    EXPECT_GE(onPlainRoad(path), tc.minOnRoad);
}

INSTANTIATE_TEST_SUITE_P(Masks, CrossTheStreet,
                         ::testing::Values(CrossCase{"Everywhere", kAllNavAreas, 100, 15},
                                           CrossCase{"OffTheRoad", kOffTheRoad, 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(NavAreas, NoPathWhereOnlyTheRoadLeads) {
    // Without crossings the far pavement cannot be reached.
    PathStatus status = PathStatus::Invalid;
    const NavAreaMask pavementOnly = navAreaBit(NavArea::Pavement);
    nav->findPath({-15, 0.15f, 20}, {15, 0.15f, 20}, &status, pavementOnly);
    // Whether the search gives up or stops part of the way does not matter, as long as it does not
    // claim to arrive.
    EXPECT_NE(status, PathStatus::Complete);
}

TEST_F(NavAreas, SamplingWithAMaskFindsTheNearestAllowedGround) {
    const auto anywhere = nav->samplePosition({0, 0, 20}, 30);
    ASSERT_TRUE(anywhere);
    EXPECT_NEAR(anywhere->x, 0.0f, 0.3f);
    // From x = -3 the west pavement begins 7 m away and the crossing 18 m away, so the answer must
    // lie on the pavement.
    const auto offRoad = nav->samplePosition({-3, 0, 20}, 30, kOffTheRoad);
    ASSERT_TRUE(offRoad);
    EXPECT_GE(std::abs(offRoad->x), kRoadHalf - 0.5f);
    // The nearest allowed ground is 10 m off, out of reach of a 1 m search.
    EXPECT_FALSE(nav->samplePosition({0, 0, 20}, 1, kOffTheRoad));
}

TEST_F(NavAreas, AnAgentWithAMaskCrossesAtTheCrossingOnly) {
    GameObject& walker = world.createObject("Walker");
    walker.transform().setPosition({-15, 0.15f, 20});
    auto& agent = walker.addComponent<NavMeshAgent>();
    agent.setRadius(0.3f);
    agent.setSpeed(4);
    agent.setAreaMask(kOffTheRoad);
    // Runs a frame so that the agent is on the mesh before it is given a destination.
    world.frame(1.0 / 60);
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.setDestination({15, 0.15f, 20}));
    float worstOnRoad = 0;
    // Thirty seconds of frames. The way round by the crossing is about 57 m, or some 15 s at 4
    // m/s, which leaves time to spare.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        world.frame(1.0 / 60);
        const Vec3 p = walker.transform().position();
        // Tracks how far past the crossing's edge the walker strays while on the road. Inside the
        // crossing the difference is negative and does not raise the 0 it starts from.
        if (std::abs(p.x) < kRoadHalf - 0.5f)
            worstOnRoad = std::max(worstOnRoad, std::abs(p.z) - kCrossingHalf);
    }
    EXPECT_LT(glm::distance(walker.transform().position(), Vec3(15, 0.15f, 20)), 1.0f);
    EXPECT_LE(worstOnRoad, 0.3f);

    // An agent without a mask takes the road.
    agent.setAreaMask(kAllNavAreas);
    ASSERT_TRUE(agent.setDestination({-15, 0.15f, 20}));
    bool tookTheRoad = false;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.frame(1.0 / 60);
        const Vec3 p = walker.transform().position();
        // The middle of the road and 8 m clear of the crossing, a place that the masked route
        // stays away from.
        if (std::abs(p.x) < 5 && std::abs(p.z) > 10) tookTheRoad = true;
    }
    EXPECT_TRUE(tookTheRoad);
}

TEST_F(NavAreas, BadAreasInGeometryAreRefused) {
    NavMeshGeometry g;
    g.addBox({0, 0, 0}, {5, 0.5f, 5});
    // The list now holds one area per triangle, which validate accepts with an empty message.
    g.markArea(0, NavArea::Pavement);
    EXPECT_EQ(g.validate(), "");
    g.areas.push_back(NavArea::Road);  // one more than there are triangles
    EXPECT_NE(g.validate(), "");
    g.areas.pop_back();
    // The count is right again, so what gets refused here is the value 9 itself.
    g.areas[0] = static_cast<NavArea>(9);
    EXPECT_NE(g.validate(), "");
}

}  // namespace
}  // namespace engine::nav
