/*
 * Steps a World at a fixed 60 frames a second and checks how NavMeshAgent components walk over the
 * mesh held by the NavigationWorld system. The AgentScene fixture makes a floor and a block from
 * box colliders and builds the mesh before the test body, so a test spawns an agent, gives it a
 * destination and advances frames with run or runUntil. Agents move while frames are stepped,
 * whereas enabling, warping and setting a destination are checked right after the call. The
 * closing tests make their own World and mostly feed the same shapes in as raw boxes.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/physics_world.h"

namespace engine::nav {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A 24 m floor with a block standing across the straight line from start to goal.
constexpr Vec2 kBlockLo{-1.0f, -4.0f};
// The y of these corners is world z. The block is centred on the origin, so this high corner also
// serves as its half extents.
constexpr Vec2 kBlockHi{1.0f, 4.0f};
// Start and goal share z = 0, so the straight 12 m line meets the middle of the block and a detour
// has to pass beyond z = 4 or z = -4.
const Vec3 kStart{-6, 0, 0};
const Vec3 kGoal{6, 0, 0};

// As raw triangles, for worlds that are not given colliders.
void floorWithBlock(World&, NavMeshGeometry& g) {
    // addBox takes a centre and half extents: a centre at -0.5 with a half height of 0.5 puts the
    // top of the floor at y = 0.
    g.addBox(Vec3(0, -0.5f, 0), Vec3(12, 0.5f, 12));
    g.addBox(Vec3(0, 1.5f, 0), Vec3(kBlockHi.x, 1.5f, kBlockHi.y));
}

// Here size is the full edge length, twice what addBox takes for the same box. No rigid body is
// added, which is what makes the collider count as static geometry.
void staticBox(World& world, const char* name, const Vec3& centre, const Vec3& size) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(centre);
    o.addComponent<physics::BoxCollider>().setSize(size);
}

// A tile is 32 cells of 0.2 m, or 6.4 m wide, so the 24 m floor spans several tiles and walks
// cross their seams.
NavigationSettings quickSettings() {
    NavigationSettings s;
    s.mesh.cellSize = 0.2f;
    s.mesh.tileSize = 32;
    return s;
}

// The mesh lies up to a cell height above the floor it was built from, so goals are judged
// on the ground plane.
float flatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Tests the agent's centre against the bare footprint, not one widened by the agent's radius.
// Height is ignored, and a point exactly on a face counts as outside.
bool insideBlock(const Vec3& p) {
    return p.x > kBlockLo.x && p.x < kBlockHi.x && p.z > kBlockLo.y && p.z < kBlockHi.y;
}

class AgentScene : public ::testing::Test {
  protected:
    void SetUp() override {
        staticBox(world, "Floor", {0, -0.5f, 0}, {24, 1, 24});
        staticBox(world, "Block", {0, 1.5f, 0}, {2 * kBlockHi.x, 3, 2 * kBlockHi.y});
        nav = &world.ensureSystem<NavigationWorld>();
        nav->setSettings(quickSettings());
        // The colliders must exist before this call, since the mesh is made from them. A failed
        // assertion in SetUp makes gtest skip the test body, so tests can rely on a mesh being
        // there.
        ASSERT_TRUE(nav->build(world));
    }

    // The position is set before the component is added, because a new agent looks for the mesh at
    // once, from where its object stands.
    NavMeshAgent& spawn(const Vec3& at, const std::string& name = "Walker") {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>();
    }

    // Steps frames until `done` holds or `seconds` pass; checks every frame that no agent
    // stands inside the block.
    template <class Done>
    bool runUntil(Done done, double seconds, NavMeshAgent* watched = nullptr) {
        // The frame count is truncated, so a time shorter than one frame steps nothing and returns
        // false. The condition is asked after a frame has run, not before the first.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            world.frame(kFrame);
            if (watched) {
                // Only the agent passed as `watched` is checked; with null the run goes unchecked.
                // EXPECT does not end the run, so a bad stretch is reported frame by frame.
                EXPECT_FALSE(insideBlock(watched->transform().position()))
                    << "at " << watched->transform().position().x << ","
                    << watched->transform().position().z;
            }
            if (done()) return true;
        }
        return false;
    }
    // The condition is constantly false, so the whole time is stepped, with no agent watched.
    void run(double seconds) {
        runUntil([] { return false; }, seconds);
    }

    World world;
    NavigationWorld* nav = nullptr;
};

struct WalkCase {
    const char* name;
    float speed;
    float acceleration;
    float stoppingDistance;
    Vec3 start;
    Vec3 goal;
    // Set when the straight line is blocked; it switches on the check that the agent swung out
    // past the block's end.
    bool roundTheBlock;
};

class Walk : public AgentScene, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walk, TakesTheShortWayAndStopsWithinStoppingDistanceWithoutOvershooting) {
    const WalkCase& c = GetParam();
    NavMeshAgent& agent = spawn(c.start);
    agent.setSpeed(c.speed);
    agent.setAcceleration(c.acceleration);
    agent.setStoppingDistance(c.stoppingDistance);
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.setDestination(c.goal));
    // The path may be ready at once or still be waiting for a later frame, so either state is
    // accepted.
    EXPECT_TRUE(agent.pathPending() || agent.hasPath());

    // Sums the legs of the path the mesh itself gives for the same two points, as a yardstick for
    // the distance walked. An empty path would leave 0 here, and the comparison below would then
    // fail.
    float shortest = 0;
    const auto path = nav->findPath(c.start, c.goal);
    for (std::size_t i = 1; i < path.size(); ++i)
        shortest += glm::distance(path[i - 1], path[i]);

    // Round the block it must leave the straight line; nowhere may it wander or circle.
    float widest = 0;
    float walked = 0;
    // Starting from the present position keeps the first frame's share of `walked` to what that
    // frame moved.
    Vec3 last = agent.transform().position();
    const bool arrived = runUntil(
        [&] {
            const Vec3 p = agent.transform().position();
            walked += glm::distance(p, last);
            last = p;
            widest = std::max(widest, std::abs(p.z - c.start.z));
            // hasPath is asked first, so that a remaining distance read while there is no path
            // cannot pass for arrival. The 0.05 m of slack matters most for a stopping distance of
            // 0.
            return agent.hasPath() && agent.remainingDistance() <= c.stoppingDistance + 0.05f;
        },
        30.0, &agent);
    ASSERT_TRUE(arrived);
    if (c.roundTheBlock) {
        EXPECT_GT(widest, kBlockHi.y);
    }
    // Ten percent covers rounding of corners and steering. For the straight 19 m case the limit is
    // 20.9 m.
    EXPECT_LT(walked, shortest * 1.1f) << "shortest path " << shortest;

    // Coming to rest it must not overshoot, and it must end still.
    float furthest = 0;
    // The condition is false throughout, so two full seconds pass after arrival. An agent that
    // slid past the goal by more than its stopping distance would raise `furthest` over the limit.
    runUntil(
        [&] {
            furthest = std::max(furthest, flatDistance(agent.transform().position(), c.goal));
            return false;
        },
        2.0, &agent);
    const Vec3 at = agent.transform().position();
    EXPECT_LE(furthest, c.stoppingDistance + 0.1f);
    EXPECT_LT(glm::length(agent.velocity()), 0.05f);
    // Arriving does not clear the path; the agent goes on holding its destination.
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(at.y, 0.0f, 0.25f);
}

// The last case needs 9 * 9 / (2 * 3) = 13.5 m to brake on a 19 m walk, so it has to slow down
// long before its 0.5 m stopping distance. The names become test name suffixes, so gtest accepts
// just letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(
    Cases, Walk,
    ::testing::Values(WalkCase{"roundTheBlock", 3.5f, 8.0f, 0.0f, kStart, kGoal, true},
                      WalkCase{"roundTheBlockStoppingShort", 3.5f, 8.0f, 1.5f, kStart, kGoal, true},
                      // Its braking distance (13 m) is far beyond its stopping distance.
                      WalkCase{
                          "fastWithWeakBrakes", 9.0f, 3.0f, 0.5f, {-11, 0, 9}, {8, 0, 9}, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(AgentScene, StoppedAgentHaltsKeepsItsDestinationAndResumes) {
    NavMeshAgent& agent = spawn(kStart);
    ASSERT_TRUE(agent.setDestination(kGoal));
    run(1.0);
    // From 3.5 m/s at 8 m/s² braking takes about 0.44 s, so the second that follows is enough to
    // reach rest before the position is noted.
    agent.setIsStopped(true);
    run(1.0);  // braking
    const Vec3 halted = agent.transform().position();
    run(1.0);
    EXPECT_LT(glm::distance(agent.transform().position(), halted), 1e-3f);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_LT(flatDistance(agent.destination(), kGoal), 0.05f);

    agent.setIsStopped(false);
    EXPECT_TRUE(runUntil([&] { return flatDistance(agent.transform().position(), kGoal) < 0.2f; },
                         20.0, &agent));
}

TEST_F(AgentScene, DisabledAgentLeavesTheCrowdAndDoesNotMove) {
    NavMeshAgent& agent = spawn(kStart);
    ASSERT_TRUE(agent.setDestination(kGoal));
    EXPECT_EQ(nav->agentsOnMesh(), 1);
    agent.setEnabled(false);
    // Leaving the crowd takes effect inside setEnabled; no frame is stepped between the two
    // counts.
    EXPECT_EQ(nav->agentsOnMesh(), 0);
    EXPECT_FALSE(agent.isOnNavMesh());
    const Vec3 before = agent.transform().position();
    run(2.0);
    // Exact equality on purpose: a disabled agent must not write to the transform at all, not even
    // to snap it to the mesh.
    EXPECT_EQ(agent.transform().position(), before);
    EXPECT_FALSE(agent.setDestination(kGoal));

    // Back on, it stands where it was with no path.
    agent.setEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    run(0.5);
    // Some tolerance is needed here, as rejoining may set the agent onto the mesh surface.
    EXPECT_LT(flatDistance(agent.transform().position(), before), 0.05f);
}

TEST_F(AgentScene, InactiveObjectStopsItsAgent) {
    NavMeshAgent& agent = spawn(kStart);
    ASSERT_TRUE(agent.setDestination(kGoal));
    agent.gameObject().setActive(false);
    const Vec3 before = agent.transform().position();
    run(1.0);
    EXPECT_EQ(agent.transform().position(), before);
    // Deactivating the object takes its agent out of agentCount too, although the component itself
    // was not disabled.
    EXPECT_EQ(nav->agentCount(), 0);
}

TEST_F(AgentScene, DestinationsOffTheMeshAreRefusedAndTheOldPathKept) {
    NavMeshAgent& agent = spawn(kStart);
    ASSERT_TRUE(agent.setDestination(kGoal));
    // The floor ends at x = 12, so this point has no mesh near it. The refusal must leave the
    // earlier destination in force, which the walk below confirms.
    EXPECT_FALSE(agent.setDestination({80, 0, 0}));
    EXPECT_LT(flatDistance(agent.destination(), kGoal), 0.05f);
    EXPECT_TRUE(
        runUntil([&] { return flatDistance(agent.transform().position(), kGoal) < 0.2f; }, 20.0));
}

TEST_F(AgentScene, AgentFarFromTheMeshStaysOffItAndSaysSo) {
    NavMeshAgent& agent = spawn({60, 0, 60}, "Lost");
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_TRUE(world.log().contains("NavMeshAgent on Lost is not near the navigation mesh"));
    EXPECT_FALSE(agent.setDestination(kGoal));
    run(0.5);
    EXPECT_EQ(agent.transform().position(), Vec3(60, 0, 60));
    // Moved onto the floor by the game, it joins the crowd.
    agent.transform().setPosition({-6, 0.1f, 6});
    // Stepping exactly two frames gives the agent the chance to notice that its object now stands
    // near the mesh; nothing else tells it to try again.
    run(kFrame * 2);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.setDestination(kGoal));
}

TEST_F(AgentScene, WarpMovesToTheMeshAndDropsThePath) {
    NavMeshAgent& agent = spawn(kStart);
    ASSERT_TRUE(agent.setDestination(kGoal));
    run(0.5);
    // The target is 1 m above the floor and gets brought onto the mesh, so the checks compare
    // ground positions. The later second of frames shows that the old destination does not pull
    // the agent away.
    ASSERT_TRUE(agent.warp({5, 1.0f, -8}));
    EXPECT_LT(flatDistance(agent.transform().position(), Vec3(5, 0, -8)), 0.05f);
    EXPECT_FALSE(agent.hasPath());
    run(1.0);
    EXPECT_LT(flatDistance(agent.transform().position(), Vec3(5, 0, -8)), 0.05f);
    EXPECT_FALSE(agent.warp({50, 0, 0}));
    EXPECT_LT(flatDistance(agent.transform().position(), Vec3(5, 0, -8)), 0.05f);
}

TEST_F(AgentScene, MovingTheObjectDirectlyTakesTheAgentAlong) {
    NavMeshAgent& agent = spawn(kStart);
    ASSERT_TRUE(agent.setDestination(kGoal));
    run(0.2);
    // This jumps past the block to the goal's side. The agent must take over the new position and
    // keep its destination; writing its old simulated position back would undo the move.
    agent.transform().setPosition({6, 0, -8});
    EXPECT_TRUE(
        runUntil([&] { return flatDistance(agent.transform().position(), kGoal) < 0.2f; }, 10.0));
}

TEST_F(AgentScene, NothingMovesWhileTimeIsStopped) {
    NavMeshAgent& agent = spawn(kStart);
    ASSERT_TRUE(agent.setDestination(kGoal));
    // Frames are still stepped at scale 0, so this shows that agents follow scaled time and not
    // the length passed to frame.
    world.setTimeScale(0);
    const Vec3 before = agent.transform().position();
    run(1.0);
    EXPECT_EQ(agent.transform().position(), before);
    world.setTimeScale(1);
    run(0.5);
    // Speeding up at 8 m/s² to 3.5 m/s covers nearly 1 m in half a second, so 0.5 m leaves ample
    // margin.
    EXPECT_GT(glm::distance(agent.transform().position(), before), 0.5f);
}

TEST_F(AgentScene, AgentTurnsToFaceWhereItWalks) {
    NavMeshAgent& agent = spawn({-6, 0, 8});
    // Facing directly away from the goal forces a half turn. The dot product of 0.95 below allows
    // about 18 degrees of error.
    agent.transform().setForward({-1, 0, 0});
    ASSERT_TRUE(agent.setDestination({6, 0, 8}));
    run(1.5);
    EXPECT_GT(glm::dot(agent.transform().forward(), Vec3(1, 0, 0)), 0.95f);
}

TEST_F(AgentScene, BadSettingsAreRefusedAndTheOldValueKept) {
    NavMeshAgent& agent = spawn(kStart, "Picky");
    agent.setSpeed(-1);
    agent.setRadius(0);
    // NaN compares false with everything, so a plain "less than zero" test would let it through.
    agent.setAcceleration(std::nanf(""));
    EXPECT_EQ(agent.speed(), 3.5f);
    EXPECT_EQ(agent.radius(), 0.5f);
    EXPECT_EQ(agent.acceleration(), 8.0f);
    EXPECT_TRUE(world.log().contains("NavMeshAgent on Picky: speed -1 refused"));
}

// Two groups cross the floor through each other; more agents than the crowd first holds.
TEST_F(AgentScene, CrowdsPassEachOtherAndAllArrive) {
    NavigationSettings s = quickSettings();
    // Twelve agents join below, so a capacity of 4 has to grow while agents are already in the
    // crowd.
    s.initialAgentCapacity = 4;
    nav->setSettings(s);
    ASSERT_TRUE(nav->build(world));
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> goals;
    // Each pass adds a pair that swaps places: z runs from -10 to -2 on the left and from 10 to 2
    // on the right. Their straight lines all cross at the origin, inside the block, so the groups
    // must both go round it and mix.
    for (int i = 0; i < 6; ++i) {
        const float z = -10.0f + static_cast<float>(i) * 1.6f;
        agents.push_back(&spawn({-9, 0, z}));
        goals.push_back({9, 0, -z});
        agents.push_back(&spawn({9, 0, -z}));
        goals.push_back({-9, 0, z});
    }
    EXPECT_EQ(nav->agentsOnMesh(), 12);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        agents[i]->setStoppingDistance(0.5f);
        ASSERT_TRUE(agents[i]->setDestination(goals[i]));
    }
    // All agents must be near their goals in the same frame. The 1.5 m allowance is wider than the
    // 0.5 m stopping distance, leaving room for neighbours that crowd each other.
    auto allThere = [&] {
        for (std::size_t i = 0; i < agents.size(); ++i)
            if (flatDistance(agents[i]->transform().position(), goals[i]) > 1.5f) return false;
        return true;
    };
    EXPECT_TRUE(runUntil(allThere, 40.0));
    for (NavMeshAgent* a : agents)
        EXPECT_FALSE(insideBlock(a->transform().position()));
}

// An agent shoved off its goal after arriving walks back to it.
TEST_F(AgentScene, ArrivedAgentPushedAwayReturns) {
    const Vec3 spot{6, 0, 8};
    NavMeshAgent& agent = spawn(spot);
    ASSERT_TRUE(agent.setDestination(spot));
    run(0.5);
    // Dropped right on top of it, the newcomer shoves it aside as they separate.
    NavMeshAgent& other = spawn(spot + Vec3(0.05f, 0, 0));
    // The newcomer gets a goal elsewhere, so it leaves and the spot becomes free again.
    ASSERT_TRUE(other.setDestination({2, 0, 10}));
    float pushed = 0;
    const bool back = runUntil(
        [&] {
            const float off = flatDistance(agent.transform().position(), spot);
            pushed = std::max(pushed, off);
            // Both halves are needed: the agent starts on its spot, so being close to it proves
            // nothing until `pushed` has recorded a shove of more than 0.3 m.
            return pushed > 0.3f && off < 0.1f;
        },
        10.0);
    EXPECT_GT(pushed, 0.3f);
    EXPECT_TRUE(back);
}

// The same scene stepped twice gives the same positions to the bit.
TEST(NavigationWorld, HeadlessRunsRepeatExactly) {
    // Each call makes its own World, so no state carries over from the first run to the second.
    auto runOnce = [] {
        World world;
        auto& nav = world.ensureSystem<NavigationWorld>();
        nav.setSettings(quickSettings());
        nav.addGeometrySource(floorWithBlock);
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 5; ++i) {
            GameObject& o = world.createObject();
            o.transform().setPosition({-8, 0, -6.0f + 3.0f * static_cast<float>(i)});
            agents.push_back(&o.addComponent<NavMeshAgent>());
        }
        for (int i = 0; i < 5; ++i)
            agents[i]->setDestination({8, 0, 6.0f - 3.0f * static_cast<float>(i)});
        // The 240 frames are 4 s, less than a 16 m walk takes at 3.5 m/s, so positions are
        // compared while the agents are still on their way and their routes have mixed.
        for (int f = 0; f < 240; ++f)
            world.frame(kFrame);
        std::vector<Vec3> out;
        for (auto* a : agents)
            out.push_back(a->transform().position());
        return out;
    };
    EXPECT_EQ(runOnce(), runOnce());
}

TEST(NavigationWorld, SceneLoadsBuildAndReloadsReuseTheTiles) {
    World world;
    auto& nav = world.ensureSystem<NavigationWorld>();
    nav.setSettings(quickSettings());
    nav.addGeometrySource(floorWithBlock);
    world.scenes().addScene("Yard", [](World& w) {
        GameObject& o = w.createObject("Walker");
        o.transform().setPosition(kStart);
        o.addComponent<NavMeshAgent>();
    });
    // Index 0 is the scene just added. No explicit build call follows; loading the scene must
    // itself lead to a mesh.
    world.scenes().buildNow(0);
    ASSERT_TRUE(nav.mesh());
    EXPECT_FALSE(nav.lastBuildReused());
    auto* agent = world.find("Walker")->getComponent<NavMeshAgent>();
    EXPECT_TRUE(agent->isOnNavMesh());

    ASSERT_TRUE(world.scenes().reloadCurrentScene());
    world.frame(kFrame);
    ASSERT_TRUE(nav.mesh());
    EXPECT_TRUE(nav.lastBuildReused());
    // The reload replaced the scene's objects, so the agent is looked up again; the earlier
    // pointer must not be used. A count of 1 shows that the old agent did not linger.
    agent = world.find("Walker")->getComponent<NavMeshAgent>();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(nav.agentCount(), 1);
    EXPECT_TRUE(agent->setDestination(kGoal));
}

TEST(NavigationWorld, QueriesBuildTheMeshWhenItIsDue) {
    World world;
    auto& nav = world.ensureSystem<NavigationWorld>();
    nav.setSettings(quickSettings());
    nav.addGeometrySource(floorWithBlock);
    EXPECT_EQ(nav.mesh(), nullptr);
    EXPECT_TRUE(nav.samplePosition({0, 0, 6}, 0.5f));
    EXPECT_NE(nav.mesh(), nullptr);
    PathStatus status{};
    // A clear straight line would give two points, so three or more mean at least one corner round
    // the block.
    EXPECT_GE(nav.findPath(kStart, kGoal, &status).size(), 3u);
    EXPECT_EQ(status, PathStatus::Complete);
    EXPECT_TRUE(nav.raycast(kStart, kGoal).hit);
}

TEST(NavigationWorld, NoGeometryMeansNoMeshAndAgentsStayPut) {
    World world;
    auto& nav = world.ensureSystem<NavigationWorld>();
    EXPECT_FALSE(nav.build(world));
    EXPECT_TRUE(world.log().contains("Navigation mesh not built: no geometry to build from"));
    GameObject& o = world.createObject("Idle");
    auto& agent = o.addComponent<NavMeshAgent>();
    EXPECT_FALSE(agent.setDestination({1, 0, 1}));
    world.frame(kFrame);
    // With no mesh the agent must leave its object exactly where it was created.
    EXPECT_EQ(o.transform().position(), Vec3(0.0f));
}

}  // namespace
}  // namespace engine::nav
