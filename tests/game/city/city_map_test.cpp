// The generated city: the same seed builds the same city and another seed another one; data
// out of range is brought in with a line each; every traffic node sits on a closed loop over
// road (boats' nodes over water); the walls and ceiling keep a body inside however it is
// thrown; the water carries boats but not the hero; the missions' objects stand on streets.

#include "scenes/city/city_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "engine/assets/asset_cache.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "kits/vehicle/path_node.h"
#include "scenes/data_files.h"

namespace scenes {
namespace {

using namespace engine;
using kits::vehicle::PathNode;

// Finds the data folder from the environment variable, or under the working directory when it is
// unset, so a run without the variable has to start in the source root.
std::filesystem::path sourceData() {
    const char* root = std::getenv("SUPERHERO_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "data";
}

// A smaller city than the real one, big enough for mission blocks, a park and one-way loops.
CityLayout smallCity(unsigned seed) {
    // Every field not set here keeps its default, so two calls differ in the seed alone.
    CityLayout l;
    l.blocksX = 5;
    l.blocksZ = 4;
    l.seed = seed;
    return l;
}

// The data root and the asset cache outlive a single test, so both are set afresh before each one.
// A test that points the root elsewhere cannot mislead the next, and no test sees assets cached by
// another.
class CityMapTest : public testing::Test {
  protected:
    void SetUp() override {
        setDataRoot(sourceData());
        assets::AssetCache::shared().clear();
    }
    void TearDown() override { assets::AssetCache::shared().clear(); }

    // Lets the physics world take in the static colliders before rays are cast.
    static void settle(World& w) {
        for (int k = 0; k < 2; ++k)
            w.frame(1.0 / 60);
    }
};

using Placement = std::tuple<std::string, float, float, float, float, float, float>;

// Flattens the tree under "city" into name, world position and local scale, so two cities can be
// compared with ==. The walk uses its own stack and takes the last child first; the order is odd
// but the same for equal trees. Rotation is not recorded. With no "city" object the list is empty.
std::vector<Placement> placements(World& w) {
    std::vector<Placement> out;
    GameObject* city = w.find("city");
    if (!city) return out;
    std::vector<Transform*> open{&city->transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        const Vec3 p = t->position();
        const Vec3 s = t->localScale();
        out.emplace_back(t->gameObject().name(), p.x, p.y, p.z, s.x, s.y, s.z);
        for (Transform* c : t->children())
            open.push_back(c);
    }
    return out;
}

TEST_F(CityMapTest, TheSameSeedBuildsTheSameCityAndAnotherSeedAnother) {
    World a, b, c;
    const CityMap ma = buildCityMap(a, smallCity(3));
    const CityMap mb = buildCityMap(b, smallCity(3));
    buildCityMap(c, smallCity(4));
    const auto pa = placements(a);
    // Also keeps the next comparison honest: two empty lists would be equal.
    EXPECT_GT(pa.size(), 500u);
    EXPECT_EQ(pa, placements(b));
    EXPECT_NE(pa, placements(c));
    EXPECT_EQ(ma.pathNodeCount, mb.pathNodeCount);
    EXPECT_EQ(ma.parkCentre, mb.parkCentre);
}

TEST_F(CityMapTest, TheSharedCityIsAtLeastFiveHundredMetresOfStreetsRoundTheOldCentre) {
    World w;
    const CityMap map = buildSharedCity(w);
    const Vec3 size = map.streetArea.size();
    EXPECT_GE(size.x, 500.0f);
    EXPECT_GE(size.z, 500.0f);
    EXPECT_TRUE(map.bounds.contains(map.streetArea.min));
    EXPECT_TRUE(map.bounds.contains(map.streetArea.max));
    // The streets the missions use still run where they did: x and z = ±27 and ±81.
    std::set<int> lines;
    // Equal x at both ends picks out the streets that run along z. Rounding to int lets the set be
    // asked for exact coordinates despite float error.
    for (const StreetLine& s : map.streets)
        if (std::abs(s.from.x - s.to.x) < 0.01f)
            lines.insert(static_cast<int>(std::round(s.from.x)));
    for (int x : {-81, -27, 27, 81})
        EXPECT_TRUE(lines.count(x)) << x;
    int oneWay = 0;
    for (const StreetLine& s : map.streets)
        oneWay += s.twoWay ? 0 : 1;
    // Together the two limits ask for a mix: at least one one-way street and at least one two-way
    // street.
    EXPECT_GT(oneWay, 0);
    EXPECT_LT(oneWay, static_cast<int>(map.streets.size()));
    EXPECT_FALSE(map.crossings.empty());
    EXPECT_TRUE(map.waterPathStart);
}

// One bad entry and the value it must end up as. Exactly one of f and i is set, depending on
// whether the field is a float or an int; kept is a float for both.
struct OutOfRange {
    const char* entry;
    const char* json;
    float kept;
    float CityLayout::*f = nullptr;
    int CityLayout::*i = nullptr;
};

// One-way streets are driven the way their line runs, and the park is open ground.
TEST_F(CityMapTest, OneWayStreetsRunAsTheirNodesAndTheParkIsOpen) {
    World w;
    const CityMap map = buildCityMap(w, smallCity(5));
    settle(w);
    const auto nodes = w.findComponents<PathNode>();
    int oneWay = 0;
    for (const StreetLine& s : map.streets) {
        if (s.twoWay) continue;
        ++oneWay;
        // The order of the ends matters: from and to give the direction of travel, not just the
        // line.
        const Vec3 along = glm::normalize(s.to - s.from);
        const Vec3 mid = (s.from + s.to) * 0.5f;
        // Some one-way node on this street leads on in the street's direction.
        bool driven = false;
        for (PathNode* n : nodes) {
            const Vec3 a = n->position();
            const Vec3 b = n->next->position();
            const Vec3 m = (a + b) * 0.5f;
            // Only one-way links whose midpoint lies within 15 m of the street's midpoint count.
            // Height is left out, so a node's height above the road does not affect the distance.
            if (n->twoWay() || glm::length(Vec3(m.x - mid.x, 0, m.z - mid.z)) > 15) continue;
            // Both vectors have length 1, so the dot product is the cosine of the angle: 0.99
            // allows about 8 degrees. A link driven the wrong way gives about -1 and does not
            // count.
            if (glm::dot(glm::normalize(b - a), along) > 0.99f) driven = true;
        }
        EXPECT_TRUE(driven) << s.from.x << " " << s.from.z << " to " << s.to.x << " " << s.to.z;
    }
    EXPECT_GT(oneWay, 0);
    auto& physics = *w.system<physics::PhysicsWorld>();
    // Looks straight down from 50 m above the park's centre; the first solid collider in the
    // navigation layers has to be pavement.
    const auto hit =
        physics.raycast(map.parkCentre + Vec3(0, 50, 0), {0, -1, 0}, 100,
                        static_cast<int>(kCityNavigationLayers), physics::QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().layer(), city_layer::Pavement)
        << hit->collider->gameObject().name();
}

// A city too small for blocks away from the missions' streets has no park: one line, and the
// open ground others are sent to is its middle junction, not a building.
TEST_F(CityMapTest, ACityWithNoRoomForAParkSaysSoAndPointsAtAJunction) {
    World w;
    CityLayout l;
    l.blocksX = 2;
    l.blocksZ = 2;
    const CityMap map = buildCityMap(w, l);
    int lines = 0;
    // Counts only lines with this phrase, so unrelated log lines do not disturb the test.
    for (const std::string& line : w.log().lines())
        if (line.find("open blocks asked") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(map.parkCentre, l.crossing(1, 1));
}

TEST_F(CityMapTest, AnOversizedCityIsBuiltWithFewerBlocksAndOneLine) {
    World w;
    CityLayout l;
    l.blockSize = 500;  // nine blocks of it would be 4.6 km across
    const CityMap map = buildCityMap(w, l);
    // Three blocks of 500 would already pass 1200, so at most two fit each way. The lower limit of
    // 500 then catches a city cut down further than needed.
    EXPECT_LE(map.streetArea.size().x, 1200.0f);
    EXPECT_LE(map.streetArea.size().z, 1200.0f);
    EXPECT_GE(map.streetArea.size().x, 500.0f) << "as many blocks as fit";
    int lines = 0;
    for (const std::string& line : w.log().lines())
        if (line.find("would span") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(CityMapTest, ValuesOutOfRangeAreBroughtInWithOneLineEach) {
    // Each JSON text sets a single field and leaves the rest at their defaults, so the one log
    // line expected below can only be about that field. The cases cover values above and below the
    // range, for ints and floats.
    const OutOfRange cases[] = {
        {"/openBlocks", R"({"openBlocks": 9})", 4, nullptr, &CityLayout::openBlocks},
        {"/oneWayLoops", R"({"oneWayLoops": -1})", 0, nullptr, &CityLayout::oneWayLoops},
        {"/riverWidth", R"({"riverWidth": 1000})", 200, &CityLayout::riverWidth, nullptr},
        {"/nodeSpacing", R"({"nodeSpacing": 0.5})", 4, &CityLayout::nodeSpacing, nullptr},
        {"/blocksX", R"({"blocksX": 0})", 1, nullptr, &CityLayout::blocksX},
    };
    for (const OutOfRange& c : cases) {
        SCOPED_TRACE(c.entry);
        Log log;
        const CityLayout l = cityLayoutFrom(nlohmann::json::parse(c.json), log, "city/city.json");
        // Reads the field through whichever member pointer is set; f is tested first, so i is used
        // only when f is null.
        const float got = c.f ? l.*c.f : static_cast<float>(l.*c.i);
        EXPECT_EQ(got, c.kept);
        // An ASSERT, because the next line reads lines()[0], which must exist. It also fails when
        // a value is corrected silently.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.entry), std::string::npos) << log.lines()[0];
    }
}

TEST_F(CityMapTest, AMalformedFileIsOneLineAndTheDefaultCity) {
    const auto root = std::filesystem::temp_directory_path() / "superhero-city-map-test";
    std::filesystem::create_directories(root / "city");
    // The text stops where a value should follow, so parsing fails. The stream is a temporary,
    // closed at the end of the statement, so the file is complete before the city reads it.
    std::ofstream(root / "city" / "city.json") << "{ \"blocksX\": ";
    setDataRoot(root);
    World w;
    const CityMap map = buildSharedCity(w);
    // The root goes back to the real data before the temporary folder is deleted, so it never
    // points at a folder that has gone.
    setDataRoot(sourceData());
    std::filesystem::remove_all(root);
    int lines = 0;
    for (const std::string& line : w.log().lines())
        if (line.find("city/city.json") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    // None of the broken file is used: the width equals the span of a default CityLayout.
    EXPECT_NEAR(map.streetArea.size().x, CityLayout{}.span(), 1e-3f);
}

TEST_F(CityMapTest, EveryNodeIsOnAClosedLoopOverRoadAndBoatsNodesOverWater) {
    World w;
    const CityMap map = buildCityMap(w, smallCity(5));
    settle(w);
    auto& physics = *w.system<physics::PhysicsWorld>();
    const auto nodes = w.findComponents<PathNode>();
    ASSERT_EQ(static_cast<int>(nodes.size()), map.pathNodeCount);
    int oneWay = 0;
    for (PathNode* n : nodes) {
        SCOPED_TRACE(n->transform().parent()->gameObject().name() + "/" + n->gameObject().name());
        // An ASSERT, since both links are followed below and a null one would crash the test.
        ASSERT_TRUE(n->next && n->previous);
        EXPECT_EQ(n->next->previous.get(), n);
        oneWay += n->twoWay() ? 0 : 1;
        EXPECT_EQ(n->gameObject().layer(), city_layer::PathNode);
        // Going round by next comes back to the start without leaving the loop.
        const PathNode* at = n->next.get();
        // The step limit ends the walk when the links fall into a ring that never returns to n; at
        // then differs from n and the check after the loop fails. In a loop of four nodes, at
        // starts on the second, three hops bring it back to n, and steps ends at 4.
        std::size_t steps = 1;
        while (at != n && steps <= nodes.size()) {
            EXPECT_EQ(at->transform().parent(), n->transform().parent());
            at = at->next.get();
            ++steps;
        }
        EXPECT_EQ(at, n);
        // Casts against all layers, so anything solid lying between the node and the road is hit
        // first and fails the layer check. Triggers are ignored because they are not surfaces.
        const auto hit = physics.raycast(n->position(), {0, -1, 0}, 10, physics::kAllLayers,
                                         physics::QueryTriggers::Ignore);
        ASSERT_TRUE(hit.has_value());
        // The tag on the loop's parent, not on the node, says whether the loop belongs to boats.
        const bool water = n->transform().parent()->gameObject().compareTag("Water");
        const int layer = hit->collider->gameObject().layer();
        if (water)
            EXPECT_EQ(layer, city_layer::Water);
        else
            EXPECT_TRUE(layer == city_layer::Road || layer == city_layer::Crossing)
                << layer << " " << hit->collider->gameObject().name() << " at " << hit->point.y;
    }
    EXPECT_GT(oneWay, 0);
    EXPECT_EQ(map.waterPathStart->transform().parent()->gameObject().tag(), "Water");
}

// A ball of the hero's layer thrown hard at every wall and at the ceiling.
TEST_F(CityMapTest, TheWallsAndCeilingKeepAThrownBodyInside) {
    World w;
    const CityMap map = buildCityMap(w, smallCity(5));
    const Vec3 centre = map.streetArea.centre() + Vec3(0, 20, 0);
    // One throw for each side, one straight up, and one slanted upwards at a corner. At 120 m/s a
    // ball covers 2 m in a frame of 1/60 s, more than twice its 0.8 m width, so a thin wall could
    // be skipped between steps.
    const Vec3 throws[] = {{120, 0, 0},  {-120, 0, 0}, {0, 0, 120},
                           {0, 0, -120}, {0, 150, 0},  {80, 60, 80}};
    std::vector<physics::RigidBody*> balls;
    for (const Vec3& v : throws) {
        GameObject& ball = w.createObject("ball");
        ball.setLayer(game::layers::Player);
        ball.transform().setPosition(centre);
        ball.addComponent<physics::SphereCollider>().setRadius(0.4f);
        auto& body = ball.addComponent<physics::RigidBody>();
        body.setVelocity(v);
        balls.push_back(&body);
    }
    // 300 frames are five seconds, which leaves time to hit a wall and bounce back before the
    // positions are read.
    for (int k = 0; k < 300; ++k)
        w.frame(1.0 / 60);
    for (physics::RigidBody* body : balls) {
        const Vec3 p = body->transform().position();
        EXPECT_TRUE(map.bounds.contains(p)) << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(CityMapTest, TheWaterCarriesBoatsAndTheHeroSinksToTheBed) {
    World w;
    const CityMap map = buildCityMap(w, smallCity(5));
    const Vec3 over = map.waterPathStart->position() + Vec3(0, 2, 0);
    // Drops a ball 2 m above the start of the water path. Boat and hero differ only in layer, so
    // any difference in where they end up comes from the layers' collision rules.
    auto drop = [&](int layer) -> physics::RigidBody& {
        GameObject& o = w.createObject("dropped");
        o.setLayer(layer);
        o.transform().setPosition(over);
        o.addComponent<physics::SphereCollider>().setRadius(0.5f);
        return o.addComponent<physics::RigidBody>();
    };
    physics::RigidBody& boat = drop(game::layers::Vehicle);
    physics::RigidBody& hero = drop(game::layers::Player);
    for (int k = 0; k < 180; ++k)
        w.frame(1.0 / 60);
    // Resting on the surface, a ball of radius 0.5 has its centre 0.5 above the water level.
    EXPECT_NEAR(boat.transform().position().y, map.waterLevel + 0.5f, 0.1f);
    EXPECT_LT(hero.transform().position().y, map.waterLevel - 1);
    EXPECT_GT(hero.transform().position().y, map.bounds.min.y) << "the bed holds him";

    // And he walks out: each slipway runs from the bed up to the quay's top.
    auto& physics = *w.system<physics::PhysicsWorld>();
    int slipways = 0;
    // Slipways are found by name among the root's direct children, so renaming or nesting them
    // makes the count below fail.
    for (Transform* t : map.root->transform().children()) {
        if (t->gameObject().name() != "slipway") continue;
        ++slipways;
        // Half the slipway's length along its local x, less 0.5 so that both samples land on the
        // ramp and not on its very edge: a length of 10 gives 4.5 to each side. The plus side is
        // the quay end.
        const Vec3 along = t->right() * (t->localScale().x * 0.5f - 0.5f);
        // Gives the height of the walkable surface under a point, searching from y = 20 down to
        // -20. A miss reads as -1000, which the check at the high end cannot pass.
        auto surface = [&](const Vec3& at) {
            const auto hit =
                physics.raycast(Vec3(at.x, 20, at.z), {0, -1, 0}, 40, game::layers::WalkableMask,
                                physics::QueryTriggers::Ignore);
            return hit ? hit->point.y : -1000.0f;
        };
        const float low = surface(t->position() - along);
        const float high = surface(t->position() + along);
        EXPECT_LT(low, map.waterLevel - 1.5f);
        // With the quay's top at 0.2 and a step of 0.4, the upper end must lie above -0.2.
        EXPECT_GT(high, 0.2f - 0.4f) << "within a step of the quay";
    }
    EXPECT_EQ(slipways, 2);
}

// Every mission object near the ground stands on a street, crossing or pavement of the
// shared city, never inside a building or over the river.
TEST_F(CityMapTest, MissionObjectsStandOnStreetsAndPavements) {
    World w;
    buildSharedCity(w);
    settle(w);
    auto& physics = *w.system<physics::PhysicsWorld>();
    const auto levels = sourceData() / "levels" / "career";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(levels)) {
        Log log;
        // The folder is listed by its full path, but loadData is given a path relative to the data
        // root that SetUp chose.
        const std::string file = "levels/career/" + entry.path().filename().string();
        const nlohmann::json data = loadData(file, log);
        // World positions of the objects read so far, by name. A parent is found only if it comes
        // earlier in the file.
        std::map<std::string, Vec3> at;
        for (const nlohmann::json& o : data.value("objects", nlohmann::json::array())) {
            const std::string name = o.value("name", "");
            Vec3 p{0};
            if (o.contains("position"))
                p = {o["position"][0].get<float>(), o["position"][1].get<float>(),
                     o["position"][2].get<float>()};
            // Positions are relative to the parent: a child at (0, 0, 5) under a parent at (27, 0,
            // 0) stands at (27, 0, 5). Adding to the parent's stored sum makes deeper nesting work
            // too.
            if (o.contains("parent") && at.count(o["parent"].get<std::string>()))
                p += at[o["parent"].get<std::string>()];
            // Stored before the skip below, because a holder that is not checked itself can still
            // be the parent of objects that are.
            at[name] = p;
            // Holders without a place of their own and volumes over the city stand nowhere.
            if (!o.contains("position") || p.y > 3) continue;
            SCOPED_TRACE(file + " " + name);
            // Starts at y = 80 so that a roof in these layers is met before the street under it.
            // Ground is in the mask but not among the accepted layers, so an object over it fails
            // with the name of what it stands on.
            const auto hit = physics.raycast(
                Vec3(p.x, 80, p.z), {0, -1, 0}, 200,
                static_cast<int>(kCityNavigationLayers) | game::layers::bit(city_layer::Ground),
                physics::QueryTriggers::Ignore);
            ASSERT_TRUE(hit.has_value());
            const int layer = hit->collider->gameObject().layer();
            EXPECT_TRUE(layer == city_layer::Road || layer == city_layer::Crossing ||
                        layer == city_layer::Pavement)
                << layer << " under " << p.x << " " << p.z << " ("
                << hit->collider->gameObject().name() << ")";
            ++checked;
        }
    }
    // Guards against passing with nothing tested, as when the folder is empty or the files no
    // longer hold objects with positions.
    EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace scenes
