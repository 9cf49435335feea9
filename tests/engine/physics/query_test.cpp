/*
 * Checks what physics queries return in a small fixed scene: rays, swept spheres, lists of hits
 * along a ray and sphere overlaps. Each test gets a fresh scene from SetUp, and most query it
 * without running a step, so the queries have to take in newly made colliders themselves. The
 * single-hit rules sit in a table of cases that one parameterized test runs through the ray or the
 * sphere call. The remaining tests cover what a table row can't express: the body in a hit,
 * ordering, compound bodies and moved transforms.
 */
#include "physics_fixture.h"

namespace engine::physics::test {
namespace {

// Along +X from the origin: a trigger at 3 (layer 3), a box at 5 (layer 1), a box at 10
// (layer 2); along +Z a ball with a body at 5 (layer 4). Every shape is 1 m across.
class QueryTest : public PhysicsTest {
  protected:
    void SetUp() override {
        // Without gravity the ball, which has a body, stays at its place even in tests that run
        // steps.
        physics.setGravity(Vec3(0));
        GameObject& zone = staticBox("zone", {3, 0, 0}, {1, 1, 1});
        zone.getComponent<BoxCollider>()->setTrigger(true);
        zone.setLayer(3);
        staticBox("near", {5, 0, 0}, {1, 1, 1}).setLayer(1);
        staticBox("far", {10, 0, 0}, {1, 1, 1}).setLayer(2);
        GameObject& ball = object("ball", {0, 0, 5});
        ball.addComponent<SphereCollider>().setRadius(0.5f);
        ballBody = &body(ball);
        ball.setLayer(4);
    }
    RigidBody* ballBody = nullptr;
};

// One row of the cast table: the query's arguments, then the object that must be hit and how far
// away.
struct CastCase {
    const char* name;
    float radius;  // 0: a ray
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    int mask;
    QueryTriggers triggers;
    const char* expected;  // null: no hit
    // How far the ray or the sphere's centre travels before touching. For the box at 5 that is 5 -
    // 0.5 = 4.5 for a ray, and 4.0 for a sphere of radius 0.5.
    float distance;
};

class CastTest : public QueryTest, public ::testing::WithParamInterface<CastCase> {};

TEST_P(CastTest, ReturnsTheNearestAllowedHit) {
    const CastCase& c = GetParam();
    const std::optional<RaycastHit> hit =
        c.radius > 0
            ? physics.sphereCast(c.origin, c.radius, c.direction, c.maxDistance, c.mask, c.triggers)
            : physics.raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
    // Rows without a hit end here, so the zero direction row never reaches the normalize below,
    // which would give NaN.
    if (!c.expected) {
        EXPECT_FALSE(hit) << hit->gameObject->name();
        return;
    }
    ASSERT_TRUE(hit);
    // The hit names its object twice, directly and through its collider, and both must agree.
    EXPECT_EQ(hit->gameObject->name(), c.expected);
    EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
    const Vec3 dir = glm::normalize(c.direction);
    // The normal points straight back along the cast because every hit in the table meets a face,
    // or the ball, head on.
    EXPECT_NEAR(glm::dot(hit->normal, -dir), 1.0f, 1e-3f);
    // The surface point: for a ray it lies on the ray, for a sphere one radius further on.
    EXPECT_NEAR(glm::distance(hit->point, c.origin + dir * (c.distance + c.radius)), 0.0f, 2e-3f);
}

constexpr Vec3 kX{1, 0, 0};
constexpr Vec3 kO{0, 0, 0};
constexpr float kFar = PhysicsWorld::kMaxQueryDistance;
constexpr auto kIgnore = QueryTriggers::Ignore;
constexpr auto kCollide = QueryTriggers::Collide;
constexpr auto kGlobal = QueryTriggers::UseGlobal;

// The reach rows bracket the near face at 4.5: 4.0 misses and 4.6 hits, while a sphere touching at
// 4.0 is missed with 3.9. Casts that start inside the near box go on to the far one, whose face at
// 9.5 is 4.5 away for the ray and 4.0 for the sphere. The direction of length 7 must still report
// metres, not multiples of its length.
INSTANTIATE_TEST_SUITE_P(
    Cases, CastTest,
    ::testing::Values(
        CastCase{"RayIgnoringTriggers", 0, kO, kX, kFar, kAllLayers, kIgnore, "near", 4.5f},
        CastCase{"RayHittingTriggers", 0, kO, kX, kFar, kAllLayers, kCollide, "zone", 2.5f},
        CastCase{"RayGlobalHitsTriggers", 0, kO, kX, kFar, kAllLayers, kGlobal, "zone", 2.5f},
        CastCase{"RayMaskSkipsNearer", 0, kO, kX, kFar, layerBit(2), kIgnore, "far", 9.5f},
        CastCase{"RayMaskOfTwo", 0, kO, kX, kFar, layerBit(1) | layerBit(2), kCollide, "near",
                 4.5f},
        CastCase{"RayMaskOfNothingThere", 0, kO, kX, kFar, layerBit(5), kCollide, nullptr, 0},
        CastCase{"RayTooShort", 0, kO, kX, 4.0f, kAllLayers, kIgnore, nullptr, 0},
        CastCase{"RayJustLongEnough", 0, kO, kX, 4.6f, kAllLayers, kIgnore, "near", 4.5f},
        CastCase{
            "RayNeedsNoUnitDirection", 0, kO, {7, 0, 0}, kFar, kAllLayers, kIgnore, "near", 4.5f},
        CastCase{"RayZeroDirection", 0, kO, kO, kFar, kAllLayers, kCollide, nullptr, 0},
        CastCase{
            "RayFromInsideSkipsThatBox", 0, {5, 0, 0}, kX, kFar, kAllLayers, kIgnore, "far", 4.5f},
        CastCase{"RayHitsBody", 0, kO, {0, 0, 1}, kFar, kAllLayers, kIgnore, "ball", 4.5f},
        CastCase{"SphereIgnoringTriggers", 0.5f, kO, kX, kFar, kAllLayers, kIgnore, "near", 4.0f},
        CastCase{"SphereHittingTriggers", 0.5f, kO, kX, kFar, kAllLayers, kCollide, "zone", 2.0f},
        CastCase{"SphereMask", 0.5f, kO, kX, kFar, layerBit(2), kCollide, "far", 9.0f},
        CastCase{"SphereTooShort", 0.5f, kO, kX, 3.9f, kAllLayers, kIgnore, nullptr, 0},
        CastCase{"SphereStartingInsideSkipsThatBox",
                 0.5f,
                 {5, 0, 0},
                 kX,
                 kFar,
                 kAllLayers,
                 kIgnore,
                 "far",
                 4.0f}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(QueryTest, RayHitCarriesTheBody) {
    auto hit = physics.raycast(kO, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, ballBody);
    // The boxes have no body, so the hit is valid while its rigidbody is null.
    auto wall = physics.raycast(kO, kX, kFar, kAllLayers, kIgnore);
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->rigidbody, nullptr);
}

TEST_F(QueryTest, RaycastAllListsEveryColliderNearestFirst) {
    std::vector<RaycastHit> hits = physics.raycastAll(kO, kX, kFar, kAllLayers, kCollide);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "zone");
    EXPECT_EQ(hits[1].gameObject->name(), "near");
    EXPECT_EQ(hits[2].gameObject->name(), "far");
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 9.5f, 1e-3f);

    std::vector<RaycastHit> buffer;
    // Within 6 m lie only the zone and the near box. The trigger setting drops the first and the
    // mask the second, so the count is 0.
    EXPECT_EQ(physics.raycastAll(kO, kX, 6.0f, buffer, ~layerBit(1), kIgnore), 0u);
    EXPECT_EQ(physics.raycastAll(kO, kX, kFar, buffer, kAllLayers, kIgnore), 2u);
}

// The sphere at x = 4 with radius 1 spans 3 to 5 and so reaches the zone, which ends at 3.5, and
// the near box, which starts at 4.5. With radius 0.4 it spans 3.6 to 4.4 and fits between them.
TEST_F(QueryTest, OverlapSphereFindsTouchingCollidersByMaskAndTriggers) {
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs)
            out.push_back(c->gameObject().name());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(physics.overlapSphere({4, 0, 0}, 1.0f, kAllLayers, kIgnore)), V{"near"});
    EXPECT_EQ(names(physics.overlapSphere({4, 0, 0}, 1.0f, kAllLayers, kCollide)),
              (V{"zone", "near"}));
    EXPECT_EQ(names(physics.overlapSphere({4, 0, 0}, 1.0f, layerBit(3), kCollide)), V{"zone"});
    EXPECT_EQ(names(physics.overlapSphere({4, 0, 0}, 0.4f, kAllLayers, kCollide)), V{});
    // A small sphere wholly inside the ball is reported, unlike a cast that starts inside a shape.
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 5}, 0.1f)), V{"ball"}) << "inside counts";
}

TEST_F(QueryTest, QueriesSeeCollidersMadeThisFrameAndHitPartsOfABody) {
    GameObject& cart = object("cart", {0, 0, -5});
    // The body exists before its children get their boxes, so the parts have to join a body that
    // is already there.
    RigidBody& rb = body(cart);
    GameObject& left = world.createObject("left", &cart.transform());
    left.transform().setLocalPosition({-1, 0, 0});
    box(left, {1, 1, 1});
    GameObject& right = world.createObject("right", &cart.transform());
    right.transform().setLocalPosition({1, 0, 0});
    box(right, {1, 1, 1});

    auto hit = physics.raycast({1, 0, 0}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &right);
    EXPECT_EQ(hit->rigidbody, &rb);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    hit = physics.raycast({-1, 0, 0}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &left);
    // The parts cover x from -1.5 to -0.5 and from 0.5 to 1.5, so a ray at x = 0 passes between
    // them.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, -1})) << "the gap between the parts";
    left.setLayer(6);
    EXPECT_FALSE(physics.raycast({-1, 0, 0}, {0, 0, -1}, kFar, ~layerBit(6)))
        << "each part is tested on its own layer";
}

TEST_F(QueryTest, CollidersMovedByHandAreSeenAfterASyncOrAStep) {
    // One step first, so that the later move changes a collider physics already knows instead of
    // one still to be added.
    runSteps(1);
    GameObject* near = world.find("near");
    // The box is 0.5 m to each side of its centre, so 3 m along Z takes it clear of the ray.
    near->transform().setPosition({5, 0, 3});
    auto hit = physics.raycast(kO, kX, kFar, kAllLayers, kIgnore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, near) << "not synced yet";
    physics.syncTransforms();
    hit = physics.raycast(kO, kX, kFar, kAllLayers, kIgnore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "far");
    near->transform().setPosition({5, 0, 0});
    // No explicit sync this time: the step itself must pick up the moved transform.
    runSteps(1);
    hit = physics.raycast(kO, kX, kFar, kAllLayers, kIgnore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, near);
}

}  // namespace
}  // namespace engine::physics::test
