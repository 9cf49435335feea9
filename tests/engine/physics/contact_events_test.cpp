/*
 * Checks which trigger and collision hooks fire, on which objects and in which step. Probes on
 * both sides of a pair log what they hear with the physics step number, and the tests compare
 * those logs with the steps that the geometry and speed predict. The later tests change the scene
 * in the middle of an overlap, from outside or from inside a hook, and check that the other side
 * still hears one consistent sequence of enter, stay and exit. Gravity is off by default here, so
 * the tests that need weight switch it on first.
 */
#include <functional>

#include "physics_fixture.h"

namespace engine::physics::test {
namespace {

// Keeps log order and repeats, so comparing two results checks the number of hooks and their
// timing together.
std::vector<std::uint64_t> stepsOf(const Probe& p, char kind) {
    std::vector<std::uint64_t> out;
    for (const Probe::Entry& e : p.log)
        if (e.kind == kind) out.push_back(e.step);
    return out;
}

// A 2 m trigger cube at the origin, with a probe.
struct Zone {
    GameObject* object;
    BoxCollider* collider;
    Probe* probe;
};

class TriggerTest : public PhysicsTest {
  protected:
    // Without gravity a runner keeps the velocity it was given, so the step in which it crosses an
    // edge can be worked out. Tests with a floor set gravity back before adding bodies.
    void SetUp() override { physics.setGravity(Vec3(0)); }
    Zone zone(const Vec3& at = Vec3(0)) {
        GameObject& o = staticBox("zone", at, {2, 2, 2});
        auto* c = o.getComponent<BoxCollider>();
        c->setTrigger(true);
        return {&o, c, &probe(o)};
    }
    // A 1 m cube against the 2 m zone overlaps while its centre is within 1 + 0.5 = 1.5 m on each
    // axis. The sleep threshold of 0 keeps a runner placed at rest awake.
    GameObject& runner(const Vec3& at, const Vec3& velocity) {
        GameObject& o = object("runner", at);
        box(o, {1, 1, 1});
        RigidBody& rb = body(o);
        rb.setSleepThreshold(0);
        rb.setVelocity(velocity);
        probe(o);
        return o;
    }
};

// At 5 m/s the runner covers 0.1 m per step. It reaches x = -1.5 after about 25 steps and leaves
// at 1.5 after about 55, well inside the 100 steps that are run.
TEST_F(TriggerTest, BodyPassingThroughEntersStaysEveryStepAndExitsOnce) {
    Zone z = zone();
    GameObject& r = runner({-4, 0, 0}, {5, 0, 0});
    Probe& rp = *r.getComponent<Probe>();

    runSeconds(2);

    for (const Probe* p : {z.probe, &rp}) {
        ASSERT_EQ(p->count('E'), 1);
        ASSERT_EQ(p->count('X'), 1);
        const std::uint64_t enter = stepsOf(*p, 'E')[0];
        const std::uint64_t exit = stepsOf(*p, 'X')[0];
        // Overlapping while |x| < 1.5: 3 m at 5 m/s is 30 steps of 0.02 s.
        EXPECT_NEAR(static_cast<double>(exit - enter), 30.0, 2.0);
        std::vector<std::uint64_t> expected;
        // Enter and exit steps carry no stay of their own. An enter in step 26 and an exit in step
        // 56 would need stays in 27 to 55, 29 in all, with no gap or duplicate.
        for (std::uint64_t s = enter + 1; s < exit; ++s)
            expected.push_back(s);
        EXPECT_EQ(stepsOf(*p, 'S'), expected) << "one stay per step, however many points";
        EXPECT_EQ(p->count('e') + p->count('s') + p->count('x'), 0) << "a trigger never collides";
    }
    EXPECT_EQ(z.probe->log[0].other, r.getComponent<BoxCollider>());
    EXPECT_EQ(rp.log[0].other, z.collider);
    // It passed straight through.
    EXPECT_NEAR(r.transform().position().x, -4.0f + 5.0f * 2.0f, 0.05f);
}

struct Removal {
    const char* name;
    // Runs between steps, in the middle of the overlap. It may destroy either object, after which
    // the references to that object and its probe must not be followed.
    std::function<void(World&, Zone&, GameObject& runner)> act;
    int zoneExits;    // -1: the zone is destroyed, so not looked at
    int runnerExits;  // -1: the runner is destroyed
};

class TriggerRemovalTest : public TriggerTest, public ::testing::WithParamInterface<Removal> {};

// The runner starts at the zone's centre and does not move, so an exit can come only from the
// removal.
TEST_P(TriggerRemovalTest, ReportsOneExitMidOverlap) {
    Zone z = zone();
    GameObject& r = runner({0, 0, 0}, Vec3(0));
    Probe& rp = *r.getComponent<Probe>();
    runSteps(5);
    ASSERT_EQ(z.probe->count('E'), 1);
    ASSERT_EQ(rp.count('E'), 1);
    // Taken before the removal, because the stay count must stand still from here on.
    const int zoneStays = z.probe->count('S');

    const Removal& c = GetParam();
    c.act(world, z, r);
    runSteps(5);

    if (c.zoneExits >= 0) {
        EXPECT_EQ(z.probe->count('X'), c.zoneExits);
        EXPECT_EQ(z.probe->count('S'), zoneStays) << "no stays after the removal";
        EXPECT_EQ(z.probe->count('E'), 1);
    }
    if (c.runnerExits >= 0) {
        EXPECT_EQ(rp.count('X'), c.runnerExits);
    }
}

// Deactivating the zone's object silences its own probe, hence 0 exits there, while the runner
// still hears 1. Removing just a collider leaves both probes alive, so both sides expect 1.
// Destroying a whole object takes its probe along, so that side is -1 and the survivor must hear
// the exit.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerRemovalTest,
    ::testing::Values(
        Removal{"DisableTrigger",
                [](World&, Zone& z, GameObject&) { z.collider->setEnabled(false); }, 1, 1},
        Removal{"DeactivateTriggerObject",
                [](World&, Zone& z, GameObject&) { z.object->setActive(false); }, 0, 1},
        Removal{"DestroyTriggerObject",
                [](World& w, Zone& z, GameObject&) { w.destroy(*z.object); }, -1, 1},
        Removal{
            "DisableBodyCollider",
            [](World&, Zone&, GameObject& r) { r.getComponent<BoxCollider>()->setEnabled(false); },
            1, 1},
        Removal{"DestroyBodyNow", [](World& w, Zone&, GameObject& r) { w.destroyImmediate(r); }, 1,
                -1},
        Removal{"DestroyBodyComponentOnly",
                [](World& w, Zone&, GameObject& r) { w.destroy(*r.getComponent<BoxCollider>()); },
                1, 1}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Disables its own trigger from inside the stay hook.
struct SelfDisabler : Component {
    int exits = 0;
    // Takes the collider out while the step's hooks are still being delivered, so the exit has to
    // be reported by the same delivery.
    void onTriggerStay(Collider&) override { getComponent<BoxCollider>()->setEnabled(false); }
    void onTriggerExit(Collider&) override { ++exits; }
};

TEST_F(TriggerTest, DisablingInsideAHookReportsTheExitInTheSameStep) {
    Zone z = zone();
    auto& self = z.object->addComponent<SelfDisabler>();
    GameObject& r = runner({0, 0, 0}, Vec3(0));
    Probe& rp = *r.getComponent<Probe>();
    // Step 1 enters, step 2 stays and disables the trigger, step 3 has nothing left to report.
    // That leaves one stay and one exit, both in step 2.
    runSteps(3);
    ASSERT_EQ(rp.count('S'), 1);
    EXPECT_EQ(rp.count('X'), 1);
    EXPECT_EQ(stepsOf(rp, 'X'), stepsOf(rp, 'S'));
    EXPECT_EQ(self.exits, 1);
    EXPECT_FALSE(z.collider->inWorld());

    // SelfDisabler is still attached, so the zone enters again in the first step and switches
    // itself off in the second. The second enter is what counts here.
    z.collider->setEnabled(true);
    runSteps(2);
    EXPECT_EQ(rp.count('E'), 2) << "enabled again, it enters again";
}

TEST_F(TriggerTest, StaticTriggerDoesNotSeeStaticCollidersButSeesKinematicBodies) {
    Zone z = zone();
    // The wall lies fully inside the zone, so an empty log means the pair was left out because
    // neither side has a body, not because they missed each other.
    staticBox("wall", {0.5f, 0, 0}, {1, 1, 1});
    runSteps(5);
    EXPECT_TRUE(z.probe->log.empty());

    GameObject& k = object("lift", {-0.5f, 0, 0});
    box(k, {1, 1, 1});
    body(k).setKinematic(true);
    runSteps(5);
    // Seen in the step it was added in, then stays on every later step.
    EXPECT_EQ(z.probe->count('E'), 1);
    EXPECT_EQ(z.probe->count('S'), 4);
    EXPECT_EQ(&z.probe->log[0].other->gameObject(), &k);
}

// The collider sits on a child and the body on its parent. Both objects must hear the enter in the
// same step, while the zone is told of the bumper, whose collider touched it, and not of the car.
TEST_F(TriggerTest, HooksReachTheColliderObjectAndTheBodyObject) {
    Zone z = zone();
    GameObject& car = object("car", {-4, 0, 0});
    RigidBody& rb = body(car);
    rb.setVelocity({5, 0, 0});
    Probe& carProbe = probe(car);
    GameObject& bumper = world.createObject("bumper", &car.transform());
    bumper.transform().setLocalPosition({1, 0, 0});
    box(bumper, {0.5f, 0.5f, 0.5f});
    Probe& bumperProbe = probe(bumper);

    runSeconds(1);

    EXPECT_EQ(carProbe.count('E'), 1);
    EXPECT_EQ(bumperProbe.count('E'), 1);
    EXPECT_EQ(stepsOf(carProbe, 'E'), stepsOf(bumperProbe, 'E'));
    EXPECT_EQ(&z.probe->log[0].other->gameObject(), &bumper);
    EXPECT_EQ(bumper.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    // The bumper leads the car by a metre: it enters when the car is 2.25 m short.
    const std::uint64_t enter = stepsOf(carProbe, 'E')[0];
    // The bumper's front is 1 + 0.25 m ahead of the car, and the zone's face is at x = -1, so
    // contact comes at x = -2.25. From -4 that is 1.75 m, or about 18 steps; the tolerance of 0.2
    // m is two steps.
    EXPECT_NEAR(-4.0 + 5.0 * 0.02 * static_cast<double>(enter), -2.25, 0.2);
}

// The sensor has no body of its own and belongs to the car's, which is enough for it to see a
// static wall. They overlap while |x| < 1, from about 0.8 s to 1.2 s. Unhindered, the car ends at
// -5 + 5 * 2 = 5.
TEST_F(TriggerTest, TriggerCarriedByABodySeesStaticColliders) {
    staticBox("wall", {0, 0, 0}, {1, 4, 4});
    GameObject& car = object("car", {-5, 0, 0});
    RigidBody& rb = body(car);
    rb.setVelocity({5, 0, 0});
    Probe& carProbe = probe(car);
    GameObject& sensor = world.createObject("sensor", &car.transform());
    BoxCollider& sensorBox = box(sensor, {1, 1, 1});
    sensorBox.setTrigger(true);
    runSeconds(2);
    EXPECT_EQ(carProbe.count('E'), 1);
    EXPECT_EQ(carProbe.count('X'), 1);
    EXPECT_EQ(&carProbe.log[0].other->gameObject(), world.find("wall"));
    EXPECT_EQ(sensorBox.attachedRigidbody(), &rb);
    EXPECT_GT(car.transform().position().x, 4.0f) << "a trigger pushes nothing";
}

TEST_F(TriggerTest, TurningATouchingColliderIntoATriggerSwapsCollisionForTrigger) {
    physics.setGravity({0, -9.81f, 0});
    GameObject& ground = floor();
    Probe& gp = probe(ground);
    GameObject& crate = object("crate", {0, 0.5f, 0});
    BoxCollider& c = box(crate, {1, 1, 1});
    body(crate);
    runSteps(5);
    ASSERT_EQ(gp.count('e'), 1);
    // The pair keeps overlapping but changes its kind, so the floor must hear the collision end
    // and a trigger begin, though nothing has moved apart.
    c.setTrigger(true);
    runSteps(3);
    EXPECT_EQ(gp.count('x'), 1);
    EXPECT_EQ(gp.count('E'), 1);
    // The crate is clear of the 1 m thick floor once its centre is below -1.5, a fall of 2 m that
    // takes about 0.64 s, so the exit falls within this second.
    runSeconds(1);
    EXPECT_LT(crate.transform().position().y, -1.0f) << "a trigger falls through the floor";
    EXPECT_EQ(gp.count('X'), 1);
}

TEST_F(TriggerTest, CollisionExitWhenBodiesPart) {
    physics.setGravity({0, -9.81f, 0});
    floor();
    GameObject& crate = object("crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    RigidBody& rb = body(crate);
    Probe& p = probe(crate);
    runSteps(5);
    ASSERT_EQ(p.count('e'), 1);
    // VelocityChange sets the speed whatever the mass. After 10 steps the crate is about 1 m up
    // and still rising, so it cannot have landed and started a second contact.
    rb.addForce({0, 6, 0}, ForceMode::VelocityChange);
    runSteps(10);
    EXPECT_EQ(p.count('x'), 1);
    // The last collision heard was the exit, which carries no contact points.
    EXPECT_EQ(p.lastContactCount, 0u);
}

TEST_F(TriggerTest, AListenerComingAndGoingOnAPairAtRestIsHeardFromThenOn) {
    physics.setGravity({0, -9.81f, 0});
    GameObject& ground = floor();
    GameObject& crate = object("crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    body(crate);
    // Settled and asleep, nobody listening on either side.
    runSteps(120);
    ASSERT_TRUE(crate.getComponent<RigidBody>()->isSleeping());

    // Added to either side, it hears a stay every step and no enter.
    for (GameObject* side : {&crate, &ground}) {
        Probe& p = probe(*side);
        // The pair has been touching since before the probe came, so five steps give five stays
        // and no enter, even with the crate asleep.
        runSteps(5);
        EXPECT_EQ(p.count('s'), 5) << side->name();
        EXPECT_EQ(p.count('e'), 0) << side->name();
        // The step after this lets the destruction take effect before the next probe is added.
        world.destroy(p);
        runSteps(1);
    }
    // A probe's going leaves the next one's view as it was.
    Probe& again = probe(crate);
    runSteps(3);
    EXPECT_EQ(again.count('s'), 3);
}

// In one chosen step, rebuilds other bodies from inside its collision hook.
struct Meddler : Component {
    std::vector<RigidBody*> victims;
    std::uint64_t atStep = 0;
    void onCollisionStay(const Collision&) override {
        auto& physics = world().ensureSystem<PhysicsWorld>();
        // The step count already includes the running step when hooks are called. Without this
        // guard the victims would be switched back in the following step.
        if (physics.stepCount() != atStep) return;
        for (RigidBody* b : victims)
            b->setKinematic(!b->isKinematic());
        physics.raycast({0, 10, 0}, {0, -1, 0});  // builds the change now
    }
};

TEST_F(TriggerTest, HooksMayRebuildBodiesWhileOtherCollisionsWaitForDelivery) {
    physics.setGravity({0, -9.81f, 0});
    floor();
    std::vector<RigidBody*> crates;
    std::vector<Probe*> probes;
    for (int i = 0; i < 5; ++i) {
        // At 3 m apart the crates touch the floor but not each other, so each probe hears of a
        // single pair.
        GameObject& c = object("crate", {i * 3.0f, 0.5f, 0});
        box(c, {1, 1, 1});
        crates.push_back(&body(c));
        probes.push_back(&probe(c));
    }
    auto& meddler = crates[0]->gameObject().addComponent<Meddler>();
    // The first crate is left out: it carries the Meddler and has to stay dynamic to keep its
    // contact with the floor.
    meddler.victims.assign(crates.begin() + 1, crates.end());
    runSteps(5);
    // Aims at the very next step, by which time all the crates have settled into stays.
    meddler.atStep = physics.stepCount() + 1;
    runSteps(1);
    // Their points were read before Bullet let go of the manifolds.
    for (int i = 1; i < 5; ++i) {
        // A crate lying flat touches with its four corners, so a count of 4 and an upward normal
        // show that the contact data outlived the rebuild made inside the hook.
        EXPECT_EQ(probes[i]->lastContactCount, 4u) << i;
        EXPECT_NEAR(probes[i]->lastNormal.y, 1.0f, 1e-3f) << i;
    }
    runSteps(1);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(probes[i]->count('x'), 1) << "a kinematic body does not touch static ones";
}

}  // namespace
}  // namespace engine::physics::test
