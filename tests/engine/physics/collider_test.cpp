/*
 * Builds small scenes from shapes and bodies, steps them, and checks where bodies come to rest,
 * what bounds report and what rays hit. Expected values follow from geometry: the floor's top is
 * at y = 0, so a resting height is the distance from the object's origin down to the lowest point
 * of its shape. Several tests change a collider after it has entered the simulation and then step
 * or cast a ray, which is when the change must show. Scale and friction run one body per case,
 * with the expected outcome carried in the case table.
 */
#include "physics_fixture.h"

namespace engine::physics::test {
namespace {

// Compares each axis on its own, so a failure names the component, and the tolerance is per axis
// and not a distance.
void expectVecNear(const Vec3& a, const Vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A standing capsule of radius 0.5 leaves x = 1.5 free, so the ray misses. Lying along x with
// height 4 it reaches from -2 to 2, and its straight part ends at 4 / 2 - 0.5 = 1.5, so the ray
// there still meets the full radius at y = 0.5.
TEST_F(PhysicsTest, CapsuleSwitchedToLieAlongXCollidesAlongX) {
    GameObject& post = object("post", {0, 0, 0});
    auto& capsule = post.addComponent<CapsuleCollider>();
    capsule.setHeight(4);
    capsule.setRadius(0.5f);
    runSteps(2);
    expectVecNear(capsule.bounds().size(), {1, 4, 1}, 1e-3f);
    EXPECT_FALSE(physics.raycast({1.5f, 5, 0}, {0, -1, 0}));

    capsule.setDirection(0);
    runSteps(1);
    expectVecNear(capsule.bounds().size(), {4, 1, 1}, 1e-3f);
    auto hit = physics.raycast({1.5f, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    EXPECT_FALSE(physics.raycast({0, 5, 1.5f}, {0, -1, 0}));
    // No step runs between this change and the ray, so the query itself has to pick up the new
    // axis.
    capsule.setDirection(2);
    EXPECT_TRUE(physics.raycast({0, 5, 1.5f}, {0, -1, 0}));
}

TEST_F(PhysicsTest, StandingCapsuleLiesDownWhenItsAxisChanges) {
    floor();
    GameObject& guy = object("guy", {0, 1, 0});
    auto& capsule = guy.addComponent<CapsuleCollider>();
    RigidBody& rb = body(guy, 70);
    // Without frozen rotation the capsule could topple, and the heights below would no longer tell
    // its axis from its tilt.
    rb.setConstraints(Freeze::Rotation);
    runSeconds(1);
    EXPECT_NEAR(guy.transform().position().y, 1.0f, 0.02f);

    // The capsule grows both ways from its centre, so its lower end starts 0.5 m inside the floor
    // and the solver has to lift the body to 3 / 2 = 1.5.
    capsule.setHeight(3);
    runSeconds(1);
    EXPECT_NEAR(guy.transform().position().y, 1.5f, 0.02f);

    // Lying down, the capsule rests on its radius, so the body drops from 1.5 to 0.5 while the 3 m
    // height moves to the x extent.
    capsule.setDirection(0);
    runSeconds(1);
    EXPECT_NEAR(guy.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(capsule.bounds().size().x, 3.0f, 1e-3f);

    capsule.setRadius(0.25f);
    // The centre is raised by exactly the new radius, so the shape's lowest point is at the
    // object's origin and the body rests at y = 0.
    capsule.setCentre({0, 0.25f, 0});
    runSeconds(1);
    EXPECT_NEAR(guy.transform().position().y, 0.0f, 0.02f);
}

// The centre is in the collider's local units, min and max are world bounds. For BoxWithCentre the
// centre 1 times scale 2 gives 2, and the half width 1 * 2 / 2 = 1, so x runs from 1 to 3.
struct ScaleCase {
    const char* name;
    ShapeDesc::Kind kind;
    Vec3 scale;
    Vec3 centre;
    Vec3 min;
    Vec3 max;
};

class ScaleTest : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleTest, BoundsFollowTheWorldScale) {
    const ScaleCase& c = GetParam();
    GameObject& parent = object("parent", {0, 0, 0});
    // The scale is split, x on the parent and y and z on the child, so the bounds come out right
    // only if the whole chain of transforms is multiplied.
    parent.transform().setLocalScale({c.scale.x, 1, 1});
    GameObject& o = world.createObject("shape", &parent.transform());
    o.transform().setLocalScale({1, c.scale.y, c.scale.z});
    Collider* col = nullptr;
    switch (c.kind) {
        case ShapeDesc::Kind::Box:
            col = &box(o, {1, 2, 3});
            break;
        case ShapeDesc::Kind::Sphere:
            col = &o.addComponent<SphereCollider>();
            break;
        case ShapeDesc::Kind::Capsule:
            col = &o.addComponent<CapsuleCollider>();
            break;
        case ShapeDesc::Kind::Mesh:
            break;
    }
    col->setCentre(c.centre);
    // Read before a step has run, so bounds must already reflect the components as they were just
    // set.
    const Bounds b = col->bounds();
    expectVecNear(b.min, c.min, 1e-3f);
    expectVecNear(b.max, c.max, 1e-3f);
    // A change of scale while running rebuilds the shape.
    o.transform().setLocalScale(o.transform().localScale() * 2.0f);
    runSteps(1);
    // Only the size is compared, because a centre off the origin moves with the scale: in
    // BoxWithCentre it goes from x = 2 to x = 4.
    expectVecNear(col->bounds().size(), (c.max - c.min) * 2.0f, 1e-3f);
}

// The box is {1, 2, 3} before scaling; sphere and capsule keep their default sizes. The sphere's
// radius 0.5 times the largest axis 3 gives 1.5. The capsule's height 2 times y scale 2 gives 4,
// and its radius 0.5 times the larger of x 2 and z 1 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ScaleTest,
    ::testing::Values(
        ScaleCase{"Box", ShapeDesc::Kind::Box, {2, 1, 1}, {0, 0, 0}, {-1, -1, -1.5f}, {1, 1, 1.5f}},
        ScaleCase{"BoxWithCentre",
                  ShapeDesc::Kind::Box,
                  {2, 1, 1},
                  {1, 0, 0},
                  {1, -1, -1.5f},
                  {3, 1, 1.5f}},
        // A sphere takes the largest axis.
        ScaleCase{"Sphere",
                  ShapeDesc::Kind::Sphere,
                  {1, 3, 1},
                  {0, 0, 0},
                  {-1.5f, -1.5f, -1.5f},
                  {1.5f, 1.5f, 1.5f}},
        // Height follows the capsule's axis, radius the larger of the other two.
        ScaleCase{
            "Capsule", ShapeDesc::Kind::Capsule, {2, 2, 1}, {0, 0, 0}, {-1, -2, -1}, {1, 2, 1}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
    floor().setLayer(9);
    GameObject& ghost = object("ghost", {0, 2, 0});
    box(ghost, {1, 1, 1});
    body(ghost);
    ghost.setLayer(8);
    GameObject& crate = object("crate", {3, 2, 0});
    box(crate, {1, 1, 1});
    body(crate);
    crate.setLayer(8);
    physics.setIgnoreLayerCollision(8, 9);
    // The pair was set as (8, 9) and is asked for as (9, 8), so the rule must not depend on order.
    EXPECT_TRUE(physics.ignoresLayerCollision(9, 8));
    // The crate leaves layer 8 before the first step, so it lands while the ghost, still on 8,
    // falls through the same floor.
    crate.setLayer(0);
    runSeconds(1.5f);
    EXPECT_LT(ghost.transform().position().y, -2.0f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);

    // Moving a resting body onto an ignored layer drops it through at once.
    crate.setLayer(8);
    runSeconds(1);
    EXPECT_LT(crate.transform().position().y, -1.0f);
}

TEST_F(PhysicsTest, LayerCollisionCanBeRestoredWhileRunning) {
    floor().setLayer(9);
    physics.setIgnoreLayerCollision(8, 9);
    GameObject& crate = object("crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    body(crate);
    crate.setLayer(8);
    // Passing false lifts the rule again. The crate starts at its resting height, so a rule still
    // in force would show as a fall of nearly 5 m within the second.
    physics.setIgnoreLayerCollision(8, 9, false);
    runSeconds(1);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

// Corners in order around a 20 m square at y = 0. The indices {0, 2, 1, 0, 3, 2} used below make
// two triangles that share the diagonal from corner 0 to corner 2.
std::vector<Vec3> quadVertices() {
    return {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
}

TEST_F(PhysicsTest, MeshFloorHoldsABoxAndAnswersRays) {
    GameObject& ground = object("ground", {0, 0, 0});
    auto& mesh = ground.addComponent<MeshCollider>();
    ASSERT_TRUE(mesh.setMesh(quadVertices(), {0, 2, 1, 0, 3, 2}));
    // The crate at x = z = 2 and the ray at x = z = -5 both lie over the shared diagonal, so the
    // seam between the triangles has to hold and answer too.
    GameObject& crate = object("crate", {2, 2, 2});
    box(crate, {1, 1, 1});
    body(crate);
    runSeconds(2);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    auto hit = physics.raycast({-5, 3, -5}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &mesh);
    EXPECT_NEAR(hit->distance, 3.0f, 1e-3f);
    EXPECT_NEAR(std::abs(hit->normal.y), 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, BadMeshIsRefusedAndTheOldOneStays) {
    GameObject& ground = object("ground", {0, 0, 0});
    auto& mesh = ground.addComponent<MeshCollider>();
    ASSERT_TRUE(mesh.setMesh(quadVertices(), {0, 2, 1, 0, 3, 2}));
    // Index 7 is past the four vertices, and the next list has two indices, which is not a whole
    // triangle. Both calls must return false and leave the two triangles in place.
    EXPECT_FALSE(mesh.setMesh(quadVertices(), {0, 1, 7}));
    EXPECT_FALSE(mesh.setMesh(quadVertices(), {0, 1}));
    EXPECT_EQ(mesh.triangleCount(), 2u);
    EXPECT_TRUE(world.log().contains(
        "Collider on 'ground': mesh index beyond the vertex count; kept the previous mesh"));
    EXPECT_TRUE(physics.raycast({0, 1, 0}, {0, -1, 0}));
}

TEST_F(PhysicsTest, DynamicMeshUsesItsConvexHull) {
    floor();
    GameObject& rock = object("rock", {0, 2, 0});
    auto& mesh = rock.addComponent<MeshCollider>();
    // A pyramid: square base of 1 m at y = 0, apex at y = 1.
    mesh.setMesh(
        {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0}},
        {0, 1, 2, 0, 2, 3, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4});
    // The pyramid is convex already, so its hull has the same surface. Its base lies in the
    // object's origin plane, hence the resting height of 0.
    body(rock);
    runSeconds(2);
    EXPECT_NEAR(rock.transform().position().y, 0.0f, 0.05f);
    EXPECT_TRUE(world.log().contains(
        "MeshCollider on 'rock': a dynamic body cannot carry a concave mesh, its convex hull is "
        "used"));
}

TEST_F(PhysicsTest, BouncinessDecidesTheRebound) {
    floor();
    float rebound[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        GameObject& ball = object("ball", {i * 5.0f, 2, 0});
        auto& s = ball.addComponent<SphereCollider>();
        s.setRadius(0.25f);
        PhysicsMaterial m;
        m.bounciness = i == 0 ? 0.0f : 0.9f;
        // Maximum takes the larger bounciness of the pair, so the floor's own value cannot lower
        // the 0.9.
        m.bounceCombine = Combine::Maximum;
        s.setMaterial(m);
        body(ball);
    }
    // rebound[i] is matched to balls[i], so the bodies have to come back in the order they were
    // created.
    auto balls = world.findComponents<RigidBody>();
    ASSERT_EQ(balls.size(), 2u);
    // 100 steps are 2 s, and the fall takes about 0.6 s. The upward speed is greatest right after
    // the bounce and then decays, so it is sampled after each step and the peak kept.
    for (int s = 0; s < 100; ++s) {
        runSteps(1);
        for (int i = 0; i < 2; ++i)
            rebound[i] = std::max(rebound[i], balls[i]->velocity().y);
    }
    // Falling 1.75 m the ball arrives at about 5.9 m/s.
    EXPECT_LT(rebound[0], 0.5f);
    EXPECT_GT(rebound[1], 0.8f * 5.9f);
}

// The slides flag is the expected outcome and also picks the check: a predicted distance when
// true, almost no movement when false.
struct FrictionCase {
    const char* name;
    float staticFriction;
    float dynamicFriction;
    bool slides;
};

class FrictionTest : public PhysicsTest, public ::testing::WithParamInterface<FrictionCase> {};

// A 20 degree slope needs a friction of tan 20 = 0.36 to hold a box.
TEST_P(FrictionTest, BoxOnASlopeHoldsOrSlides) {
    const FrictionCase& c = GetParam();
    GameObject& slope = staticBox("slope", {0, 0, 0}, {20, 1, 20});
    slope.transform().setRotation(angleAxis(20, {0, 0, 1}));
    // Half the slab plus half the crate is 1.0 along the slope's normal, so with the same rotation
    // the crate starts flush on the surface, with no drop to set it moving.
    GameObject& crate = object("crate", slope.transform().transformPoint({0, 1.0f, 0}));
    crate.transform().setRotation(slope.transform().rotation());
    BoxCollider& b = box(crate, {1, 1, 1});
    PhysicsMaterial m;
    m.staticFriction = c.staticFriction;
    m.dynamicFriction = c.dynamicFriction;
    // Minimum takes the lower friction of the pair, so a rougher slope cannot hold a crate that is
    // meant to slide.
    m.frictionCombine = Combine::Minimum;
    b.setMaterial(m);
    body(crate);
    const Vec3 start = crate.transform().position();
    runSeconds(1);
    const float moved = glm::distance(crate.transform().position(), start);
    if (c.slides) {
        // Sliding, dynamic friction brakes it: s = a t^2 / 2, a = g (sin - mu cos). Static
        // friction holds back its first few hundredths of a second.
        const float a =
            9.81f * (std::sin(20 * kDegToRad) - c.dynamicFriction * std::cos(20 * kDegToRad));
        // For Ice a = 9.81 * 0.342 = 3.36, so about 1.68 m in the second; for TooSlippery a is
        // about 0.59, so 0.29 m. The tolerance is 15 percent of the distance, so it shrinks with
        // the slow cases.
        EXPECT_NEAR(moved, 0.5f * a, 0.15f * 0.5f * a);
    } else {
        EXPECT_LT(moved, 0.05f);
    }
}

// The two mixed cases tell the coefficients apart. With 0.6 static the box never starts, though
// 0.1 dynamic could not stop it; with 0.3 static, below 0.36, it starts and then slides at the
// rate 0.1 gives.
INSTANTIATE_TEST_SUITE_P(Materials, FrictionTest,
                         ::testing::Values(FrictionCase{"Grippy", 0.6f, 0.6f, false},
                                           FrictionCase{"Ice", 0.0f, 0.0f, true},
                                           FrictionCase{"HoldsByStaticFriction", 0.6f, 0.1f, false},
                                           FrictionCase{"TooSlippery", 0.3f, 0.3f, true},
                                           FrictionCase{"SlidesOnDynamicFriction", 0.3f, 0.1f,
                                                        true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace engine::physics::test
