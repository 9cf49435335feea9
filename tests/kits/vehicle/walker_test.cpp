// Crowd walkers on a small navigation mesh: they walk their points in turn, wander near home
// without points, run from a blow and calm down again, and stay down when held still.

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_world.h"
#include "vehicle_fixture.h"

namespace kits::vehicle::test {
namespace {

class WalkerTest : public VehicleTest {
  protected:
    void SetUp() override {
        ground(80);
        world.ensureSystem<nav::NavigationWorld>();
    }
    GameObject& walker(const Vec3& at, WalkerBuild b = {}) {
        b.despawner = false;
        GameObject& w = world.createObject("Walker");
        w.transform().setPosition(at);
        buildWalker(w, b);
        return w;
    }
    static float flatDistance(const Vec3& a, const Vec3& b) {
        return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z));
    }
};

TEST_F(WalkerTest, WalksItsPointsInTurn) {
    GameObject& w = walker({0, 0, 0});
    auto* ai = w.getComponent<WalkerAI>();
    ai->points = {{10, 0, 0}, {10, 0, 12}, {-8, 0, 6}};
    std::vector<int> order;
    for (int frame = 0; frame < 60 * 60 && order.size() < 5; ++frame) {
        world.frame(1.0 / 60);
        for (int i = 0; i < 3; ++i)
            if (flatDistance(w.transform().position(), ai->points[static_cast<std::size_t>(i)]) <
                    1.0f &&
                (order.empty() || order.back() != i))
                order.push_back(i);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_TRUE(w.getComponent<nav::NavMeshAgent>()->isOnNavMesh());
}

TEST_F(WalkerTest, WandersNearHomeWithoutPoints) {
    WalkerBuild b;
    b.wanderRadius = 12;
    GameObject& w = walker({5, 0, -5}, b);
    runSeconds(0.1);
    const Vec3 home = w.getComponent<WalkerAI>()->home();
    float farthest = 0, walked = 0;
    Vec3 last = w.transform().position();
    for (int i = 0; i < 60; ++i) {
        runSeconds(0.5);
        const Vec3 at = w.transform().position();
        farthest = std::max(farthest, flatDistance(at, home));
        walked += flatDistance(at, last);
        last = at;
    }
    EXPECT_GT(walked, 15.0f);
    EXPECT_LT(farthest, 12.0f + 1.0f);
}

TEST_F(WalkerTest, RunsFromABlowAndThenWalksOn) {
    GameObject& w = walker({0, 0, 0});
    auto* ai = w.getComponent<WalkerAI>();
    auto* agent = w.getComponent<nav::NavMeshAgent>();
    ai->points = {{0, 0, 15}, {0, 0, -15}};
    runSeconds(1);
    const Vec3 from = w.transform().position() + Vec3(1, 0, 0);
    ai->hit(from);
    EXPECT_TRUE(ai->fleeing());
    EXPECT_FLOAT_EQ(agent->speed(), ai->runSpeed);
    runSeconds(3);
    // Away from the blow, at a run.
    EXPECT_LT(w.transform().position().x, -8.0f);
    EXPECT_GT(flatDistance(w.transform().position(), from), 9.0f);
    runSeconds(ai->fleeTime);
    EXPECT_FALSE(ai->fleeing());
    EXPECT_FLOAT_EQ(agent->speed(), ai->walkSpeed);
}

TEST_F(WalkerTest, HeldStillItStaysPut) {
    GameObject& w = walker({0, 0, 0});
    auto* ai = w.getComponent<WalkerAI>();
    auto* agent = w.getComponent<nav::NavMeshAgent>();
    ai->points = {{0, 0, 20}, {0, 0, -20}};
    runSeconds(1);
    // Kicked down: the agent is stopped with speed 0, as the super kick leaves it.
    agent->setIsStopped(true);
    agent->setSpeed(0);
    runSeconds(0.5);
    const Vec3 at = w.transform().position();
    runSeconds(5);
    EXPECT_LT(flatDistance(w.transform().position(), at), 0.05f);
    EXPECT_TRUE(agent->isStopped());
}

}  // namespace
}  // namespace kits::vehicle::test
