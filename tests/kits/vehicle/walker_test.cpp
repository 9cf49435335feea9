// Crowd walkers on a small navigation mesh: they walk their points in turn, wander near home
// without points, run from a blow and calm down again, and stay down when held still; on a
// street they keep off the road but for its crossing, and step out of a car's way.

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

// A road along z between two pavements, with a zebra crossing at z = 0.
class StreetWalkerTest : public VehicleTest {
  protected:
    static constexpr int kRoad = 16, kCrossing = 17, kPavement = 18;
    void SetUp() override {
        box(kRoad, {0, -0.5f, 0}, {14, 1, 80});
        box(kCrossing, {0, 0.02f, 0}, {14, 0.04f, 4});
        box(kPavement, {-12, -0.35f, 0}, {10, 1, 80});
        box(kPavement, {12, -0.35f, 0}, {10, 1, 80});
        auto& navWorld = world.ensureSystem<nav::NavigationWorld>();
        nav::NavigationSettings s;
        s.layerAreas = {{kRoad, nav::NavArea::Road},
                        {kCrossing, nav::NavArea::Crossing},
                        {kPavement, nav::NavArea::Pavement}};
        navWorld.setSettings(s);
    }
    void box(int layer, const Vec3& at, const Vec3& size) {
        GameObject& o = world.createObject("Street");
        o.setLayer(layer);
        o.transform().setPosition(at);
        o.addComponent<physics::BoxCollider>().setSize(size);
    }
    GameObject& walker(const Vec3& at) {
        GameObject& w = world.createObject("Walker");
        w.transform().setPosition(at);
        WalkerBuild b;
        b.despawner = false;
        buildWalker(w, b);
        return w;
    }
    // On plain road: between the kerbs, off the crossing.
    static bool onPlainRoad(const Vec3& p) { return std::abs(p.x) < 6.5f && std::abs(p.z) > 2.5f; }
};

TEST_F(StreetWalkerTest, KeepsOffTheRoadButForTheCrossing) {
    // Placed in the middle of the road, it steps onto the pavement first.
    GameObject& w = walker({0, 0, 20});
    auto* ai = w.getComponent<WalkerAI>();
    ai->points = {{-12, 0.15f, 20}, {12, 0.15f, 20}};
    runSeconds(0.1);
    EXPECT_FALSE(onPlainRoad(w.transform().position()));
    int crossings = 0;
    bool west = w.transform().position().x < 0;
    for (int frame = 0; frame < 60 * 90; ++frame) {
        world.frame(1.0 / 60);
        const Vec3 p = w.transform().position();
        ASSERT_FALSE(onPlainRoad(p)) << "at " << p.x << ", " << p.z << " after frame " << frame;
        if ((p.x < -7) != west && std::abs(p.x) > 7) {
            west = p.x < -7;
            ++crossings;
        }
    }
    EXPECT_GE(crossings, 2) << "it crosses at the zebra, both ways";
}

TEST_F(StreetWalkerTest, StepsBackFromACarComingAtIt) {
    GameObject& w = walker({0, 0.05f, 0});
    auto* ai = w.getComponent<WalkerAI>();
    ai->points = {{0, 0.05f, 1}, {0, 0.05f, -1}};
    runSeconds(0.5);
    // A car drives down the road at 30 km/h, straight at the walker on the crossing.
    // Under a holder, as the spawner leaves traffic.
    GameObject& holder = world.createObject("TrafficVehicles");
    GameObject& car = world.createObject("Car", &holder.transform());
    car.setTag("Vehicle");
    car.transform().setPosition({0, 0.8f, -25});
    car.addComponent<physics::BoxCollider>().setSize({1.8f, 1, 4.2f});
    auto& body = car.addComponent<physics::RigidBody>();
    body.setKinematic(true);
    float nearest = 1e9f;
    bool dodged = false;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        const Vec3 at = car.transform().position() + Vec3(0, 0, 8.3f / 60);
        body.movePosition(at);
        world.frame(1.0 / 60);
        dodged = dodged || ai->dodging();
        const Vec3 d = w.transform().position() - car.transform().position();
        if (std::abs(d.z) < 2.5f) nearest = std::min(nearest, std::abs(d.x));
    }
    EXPECT_TRUE(dodged);
    EXPECT_GT(nearest, 1.4f) << "the car passes clear of it";
}

}  // namespace
}  // namespace kits::vehicle::test
