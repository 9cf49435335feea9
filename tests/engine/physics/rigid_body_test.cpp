/*
 * Checks how rigid bodies respond to forces, gravity, drag, constraints, kinematic moves, sleep
 * and changes of their colliders. Tests build objects through the shared fixture, run a number of
 * fixed 0.02 s steps and compare positions and velocities with values worked out by hand. Small
 * components act from inside the step through onPhysicsStep, which is how pushes and kinematic
 * targets are given at the right moment. Probes record collision events for the tests that need
 * them. Tolerances are loose where contact or integration error enters and tight where a formula
 * is exact.
 */
#include <functional>

#include "physics_fixture.h"

namespace engine::physics::test {
namespace {

// Runs an action on its object's body in the first physics step, before the simulation.
struct OnFirstStep : Component {
    std::function<void(RigidBody&)> action;
    bool done = false;
    void onPhysicsStep() override {
        // Later steps do nothing, so a push is applied once and the second step shows whether it
        // lingers.
        if (done) return;
        done = true;
        action(*getComponent<RigidBody>());
    }
};

// Moves a kinematic body along +X at a steady speed, one physics step at a time.
struct Mover : Component {
    float speed = 2;
    void onPhysicsStep() override {
        auto* rb = getComponent<RigidBody>();
        // The target is set afresh from the current position in each step: at 2 m/s and 0.02 s it
        // lies 0.04 m ahead.
        rb->movePosition(transform().position() + Vec3(speed * world().time().deltaTime, 0, 0));
    }
};

TEST_F(PhysicsTest, BoxDroppedOnFloorComesToRestAndSleeps) {
    GameObject& ground = floor();
    Probe& floorProbe = probe(ground);
    GameObject& crate = object("crate", {0, 3, 0});
    box(crate, {1, 1, 1});
    RigidBody& rb = body(crate, 2);
    Probe& p = probe(crate);

    runSeconds(5);

    // The crate is 1 m high, so at rest its centre is half a metre above the floor's top at 0.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    EXPECT_TRUE(rb.isSleeping());
    // A single enter and no exit means the crate settled without bouncing off the floor.
    EXPECT_EQ(p.count('e'), 1);
    EXPECT_EQ(p.count('x'), 0);
    // Seen from the crate the floor pushes up; seen from the floor the crate pushes down.
    ASSERT_TRUE(p.enterNormal);
    EXPECT_NEAR(p.enterNormal->y, 1.0f, 1e-3f);
    EXPECT_NEAR(floorProbe.enterNormal->y, -1.0f, 1e-3f);
    // It hit at about sqrt(2 g h) = 7 m/s; the floor came at it from below.
    EXPECT_NEAR(p.enterRelativeVelocity->y, 7.0f, 0.5f);
    EXPECT_GT(p.enterImpulse->y, 0.0f);
    EXPECT_LT(floorProbe.enterImpulse->y, 0.0f);
    // While it rests the contact stays, one event per step although the box has 4 points.
    const int stays = p.count('s');
    // The crate is already asleep here, so this also shows that stay events go on for a sleeping
    // body.
    runSteps(10);
    EXPECT_EQ(p.count('s'), stays + 10);
    EXPECT_EQ(p.lastContactCount, 4u);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    bool torque;
    bool beforeFirstStep;  // asked for before the body was built
    // For the push of 10: Force gives 10 / 2 * 0.02 = 0.1, Acceleration 10 * 0.02 = 0.2, Impulse
    // 10 / 2 = 5 and VelocityChange 10. For the twist of 1 the inertia 0.2 takes the place of the
    // mass: 1 / 0.2 * 0.02 = 0.1, then 0.02, 5 and 1.
    float expected;        // change of speed (or spin) after one 0.02 s step
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// Mass 2, a sphere of radius 0.5 (inertia 0.4 m r^2 = 0.2), a push of 10 or a twist of 1.
TEST_P(ForceModeTest, GivesTheExpectedChangeOverOneStep) {
    const ForceCase& c = GetParam();
    physics.setGravity(Vec3(0));
    GameObject& ball = object("ball", {0, 0, 0});
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    RigidBody& rb = body(ball, 2);
    // Angular drag would shrink the spin in both steps and spoil the comparison with the plain
    // formulas.
    rb.setAngularDrag(0);
    // The case is captured by value, so the copy kept in the component does not depend on a
    // reference to the parameter.
    auto push = [c](RigidBody& b) {
        if (c.torque)
            b.addTorque({0, 1, 0}, c.mode);
        else
            b.addForce({10, 0, 0}, c.mode);
    };
    // The early cases push before any step has run, so the request must be kept and applied in the
    // first step with the same result as a push made inside it.
    if (c.beforeFirstStep)
        push(rb);
    else
        ball.addComponent<OnFirstStep>().action = push;

    runSteps(1);

    const Vec3 change = c.torque ? rb.angularVelocity() : rb.velocity();
    // The tolerance grows with the expected value, from 1e-4 for results up to 1 to 1e-3 for a
    // change of 10.
    EXPECT_NEAR(c.torque ? change.y : change.x, c.expected, 1e-4f * std::max(1.0f, c.expected));
    EXPECT_NEAR(c.torque ? change.x : change.y, 0.0f, 1e-6f);
    // Continuous pushes last one step only.
    runSteps(1);
    // No new push comes in the second step, so equal speeds prove that the first was not applied
    // again.
    const Vec3 after = c.torque ? rb.angularVelocity() : rb.velocity();
    EXPECT_NEAR(glm::length(after), glm::length(change), 1e-4f * std::max(1.0f, c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, false, false, 0.1f},
                      ForceCase{"Acceleration", ForceMode::Acceleration, false, false, 0.2f},
                      ForceCase{"Impulse", ForceMode::Impulse, false, false, 5.0f},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, false, false, 10.0f},
                      ForceCase{"ImpulseEarly", ForceMode::Impulse, false, true, 5.0f},
                      ForceCase{"ForceEarly", ForceMode::Force, false, true, 0.1f},
                      ForceCase{"TorqueForce", ForceMode::Force, true, false, 0.1f},
                      ForceCase{"TorqueAcceleration", ForceMode::Acceleration, true, false, 0.02f},
                      ForceCase{"TorqueImpulse", ForceMode::Impulse, true, false, 5.0f},
                      ForceCase{"TorqueVelocityChange", ForceMode::VelocityChange, true, false,
                                1.0f},
                      ForceCase{"TorqueImpulseEarly", ForceMode::Impulse, true, true, 5.0f}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PhysicsTest, KinematicSwitchStopsAndStartsTheFall) {
    GameObject& o = object("lift", {0, 5, 0});
    box(o, {1, 1, 1});
    RigidBody& rb = body(o);
    rb.setKinematic(true);
    runSeconds(0.5f);
    EXPECT_FLOAT_EQ(o.transform().position().y, 5.0f);

    rb.setKinematic(false);
    runSeconds(0.5f);
    const float fallen = 5.0f - o.transform().position().y;
    // Free fall for 0.5 s covers 1.23 m. Stepping in 0.02 s pieces can land slightly off that,
    // about 0.05 m when speed is updated before position, and the tolerance leaves room for it.
    EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.25f, 0.15f);
    EXPECT_LT(rb.velocity().y, -4.0f);

    // Switching back in mid fall must drop the speed of nearly 5 m/s, or the body would drift on
    // from the held height.
    rb.setKinematic(true);
    const float held = o.transform().position().y;
    runSeconds(0.5f);
    EXPECT_FLOAT_EQ(o.transform().position().y, held);
    EXPECT_EQ(rb.velocity(), Vec3(0));
}

// The pusher's front face starts at -1.5 and the crate's back face at -0.5, so they meet after
// about 0.5 s and the crate is pushed for the remaining second.
TEST_F(PhysicsTest, KinematicMovePushesDynamicBodiesButIgnoresStaticOnes) {
    floor();
    GameObject& pusher = object("pusher", {-2, 0.5f, 0});
    box(pusher, {1, 1, 1});
    body(pusher).setKinematic(true);
    pusher.addComponent<Mover>().speed = 2;
    Probe& pusherProbe = probe(pusher);
    GameObject& crate = object("crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    body(crate);

    runSeconds(1.5f);

    EXPECT_NEAR(pusher.transform().position().x, -2.0f + 2.0f * 1.5f, 0.05f);
    EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-5f);
    // Touching unit boxes have centres 1 m apart; 0.9 allows for a little overlap.
    EXPECT_GT(crate.transform().position().x, pusher.transform().position().x + 0.9f);
    // The pusher rubs along the static floor without a single collision event.
    for (const Probe::Entry& e : pusherProbe.log)
        EXPECT_EQ(&e.other->gameObject(), &crate) << e.kind;
    // One enter for the whole run: the crate stays in contact or moves ahead, but never leaves and
    // gets struck again.
    EXPECT_EQ(pusherProbe.count('e'), 1);
}

TEST_F(PhysicsTest, FrozenAxesNeitherMoveNorTurn) {
    GameObject& o = object("o", {0, 5, 0});
    box(o, {1, 1, 1});
    RigidBody& rb = body(o);
    // The frozen Y axis must hold against gravity, which stays on here, and the frozen rotation
    // against a twist on all three axes.
    rb.setConstraints(Freeze::PositionY | Freeze::Rotation);
    rb.addTorque({3, 3, 3}, ForceMode::VelocityChange);
    rb.addForce({1, 0, 0}, ForceMode::VelocityChange);
    runSeconds(1);
    EXPECT_FLOAT_EQ(o.transform().position().y, 5.0f);
    // X is left free, so 1 m/s for one second still moves the body 1 m.
    EXPECT_NEAR(o.transform().position().x, 1.0f, 0.02f);
    EXPECT_EQ(rb.angularVelocity(), Vec3(0));
    EXPECT_LT(angleBetween(o.transform().rotation(), identityRotation()), 1e-3f);
}

TEST_F(PhysicsTest, GravityFollowsTheWorldSettingAndEachBodysChoice) {
    GameObject& a = object("a", {0, 10, 0});
    box(a, {1, 1, 1});
    body(a);
    GameObject& b = object("b", {5, 10, 0});
    box(b, {1, 1, 1});
    body(b).setUseGravity(false);
    runSeconds(1);
    // One second of fall takes it about 4.9 m down, to near 5.1.
    EXPECT_LT(a.transform().position().y, 6.0f);
    EXPECT_FLOAT_EQ(b.transform().position().y, 10.0f);

    physics.setGravity({0, 9.81f, 0});
    EXPECT_EQ(physics.gravity(), Vec3(0, 9.81f, 0));
    // It is still falling at 9.8 m/s when gravity flips. It needs a second to stop and then
    // climbs, so after three seconds it is near 20.
    runSeconds(3);
    EXPECT_GT(a.transform().position().y, 10.0f);
}

TEST_F(PhysicsTest, DragSlowsByTheStepFormula) {
    physics.setGravity(Vec3(0));
    GameObject& o = object("o", {0, 0, 0});
    box(o, {1, 1, 1});
    RigidBody& rb = body(o);
    rb.setDrag(1);
    // A zero threshold keeps the slowing body from being put to sleep, which would cut the speed
    // to zero.
    rb.setSleepThreshold(0);
    rb.setVelocity({10, 0, 0});
    runSteps(50);
    // Each step divides the speed by 1 + drag * 0.02 = 1.02, which leaves about 3.715 after 50
    // steps. The continuous formula 10 / e gives 3.679 and would fail this tolerance.
    EXPECT_NEAR(rb.velocity().x, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 1e-3f);
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBody) {
    physics.setGravity(Vec3(0));
    GameObject& o = object("o", {0, 0, 0});
    box(o, {1, 1, 1});
    RigidBody& rb = body(o);
    rb.setVelocity({1, 0, 0});
    runSteps(5);
    // Writing the transform between steps replaces the body's position but not its velocity, so
    // the next five steps add 5 * 0.02 m to the new place.
    o.transform().setPosition({100, 0, 0});
    runSteps(5);
    EXPECT_NEAR(o.transform().position().x, 100.0f + 5 * 0.02f, 1e-3f);
    EXPECT_NEAR(rb.position().x, o.transform().position().x, 1e-5f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, SleepAndWakeOnRequest) {
    floor();
    GameObject& o = object("o", {0, 0.5f, 0});
    box(o, {1, 1, 1});
    RigidBody& rb = body(o);
    runSteps(2);
    rb.sleep();
    EXPECT_TRUE(rb.isSleeping());
    rb.wakeUp();
    EXPECT_FALSE(rb.isSleeping());
    rb.addForce({0, 5, 0}, ForceMode::VelocityChange);
    runSteps(5);
    // At 5 m/s it rises about 0.44 m in 0.1 s, to 0.94; a body that had stayed asleep would still
    // be at 0.5.
    EXPECT_GT(o.transform().position().y, 0.7f);
}

TEST_F(PhysicsTest, CentreOfMassFollowsThePartsUntilSet) {
    physics.setGravity(Vec3(0));
    GameObject& cart = object("cart", {0, 0, 0});
    RigidBody& rb = body(cart, 3);
    rb.setAngularDrag(0);
    GameObject& heavy = world.createObject("heavy", &cart.transform());
    heavy.transform().setLocalPosition({2, 0, 0});
    box(heavy, {2, 2, 2});
    GameObject& light = world.createObject("light", &cart.transform());
    light.transform().setLocalPosition({-2, 0, 0});
    box(light, {1, 1, 1});
    // Weighted by volume: (2 * 8 - 2 * 1) / 9.
    const float x = 14.0f / 9.0f;
    // Read before any step has run, so the centre must already account for both child boxes.
    EXPECT_NEAR(rb.centreOfMass().x, x, 1e-4f);
    EXPECT_NEAR(rb.worldCentreOfMass().x, x, 1e-4f);

    // A push through the centre of mass moves the cart without turning it.
    rb.addForceAtPosition({0, 0, 3}, rb.worldCentreOfMass(), ForceMode::Impulse);
    runSteps(1);
    // An impulse of 3 on a mass of 3 gives 1 m/s.
    EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 0.0f, 1e-5f);

    // Moved to the origin, the same push is off centre and turns it about -Y.
    const Vec3 before = cart.transform().position();
    // From here the centre no longer follows the boxes. The cart still drifts at 1 m/s, hence the
    // 0.02 m expected after the next step.
    rb.setCentreOfMass({0, 0, 0});
    runSteps(1);
    EXPECT_EQ(rb.centreOfMass(), Vec3(0));
    EXPECT_NEAR(glm::distance(cart.transform().position(), before + Vec3(0, 0, 0.02f)), 0.0f, 1e-4f)
        << "the body does not jump when its centre moves";
    rb.addForceAtPosition({0, 0, 3}, cart.transform().transformPoint({x, 0, 0}),
                          ForceMode::Impulse);
    runSteps(1);
    // The lever arm (14/9, 0, 0) crossed with (0, 0, 3) is (0, -14/3, 0), hence the negative spin.
    EXPECT_LT(rb.angularVelocity().y, -0.1f);
}

// Turns a kinematic body about +Y at a quarter turn per second.
struct Turner : Component {
    void onPhysicsStep() override {
        auto* rb = getComponent<RigidBody>();
        // Each step adds 90 * 0.02 = 1.8 degrees, so 50 steps make the full quarter turn. The new
        // turn is multiplied on the left, which makes it a turn about the world's Y axis.
        rb->moveRotation(angleAxis(90.0f * world().time().deltaTime, {0, 1, 0}) *
                         transform().rotation());
    }
};

TEST_F(PhysicsTest, KinematicMoveRotationTurnsWithMatchingSpin) {
    GameObject& paddle = object("paddle", {0, 1, 0});
    box(paddle, {4, 0.2f, 0.5f});
    RigidBody& rb = body(paddle);
    rb.setKinematic(true);
    paddle.addComponent<Turner>();
    runSteps(50);
    EXPECT_NEAR(angleBetween(paddle.transform().rotation(), angleAxis(90, {0, 1, 0})), 0.0f, 0.1f);
    // The spin is in radians: a quarter turn per second is pi / 2.
    EXPECT_NEAR(rb.angularVelocity().y, kPi / 2, 0.01f);
}

TEST_F(PhysicsTest, ReparentedColliderJoinsAndLeavesTheBody) {
    floor();
    GameObject& crate = object("crate", {0, 3, 0});
    box(crate, {1, 1, 1});
    RigidBody& rb = body(crate);
    GameObject& lid = staticBox("lid", {5, 3, 0}, {1, 0.2f, 1});
    BoxCollider& lidBox = *lid.getComponent<BoxCollider>();
    runSteps(2);
    EXPECT_EQ(lidBox.attachedRigidbody(), nullptr);

    // Only the parent changes; the lid gets no body of its own. After the next steps its collider
    // must belong to the crate's body and move with it.
    lid.transform().setParent(&crate.transform());
    runSeconds(2);
    EXPECT_EQ(lidBox.attachedRigidbody(), &rb);
    EXPECT_LT(lid.transform().position().y, 2.0f) << "it falls with the crate";

    lid.transform().setParent(nullptr);
    // The height is taken right after the lid is detached. Being static again, it must keep it
    // exactly.
    const float y = lid.transform().position().y;
    runSeconds(1);
    EXPECT_EQ(lidBox.attachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(lid.transform().position().y, y);
}

TEST_F(PhysicsTest, BadSettingsAreRefusedAndLogged) {
    GameObject& o = object("o", {0, 0, 0});
    BoxCollider& b = box(o, {1, 2, 3});
    RigidBody& rb = body(o, 3);
    rb.setMass(-1);
    rb.setDrag(-2);
    // One zero axis is enough to refuse the whole size, so the two valid axes are not taken over
    // either.
    b.setSize({1, 0, 1});
    EXPECT_FLOAT_EQ(rb.mass(), 3.0f);
    EXPECT_FLOAT_EQ(rb.drag(), 0.0f);
    EXPECT_EQ(b.size(), Vec3(1, 2, 3));
    EXPECT_TRUE(world.log().contains(
        "RigidBody on 'o': mass must be a positive number; kept the previous mass"));
    EXPECT_TRUE(world.log().contains(
        "Collider on 'o': box size must be positive on every axis; kept the previous size"));
    // Layer 3 is valid and 40 is not; a single bad index refuses the pair and logs one line naming
    // both.
    physics.setIgnoreLayerCollision(3, 40);
    EXPECT_EQ(world.log().count("Physics: layers run 0..31, refused ignore of 3 and 40"), 1u);
}

}  // namespace
}  // namespace engine::physics::test
