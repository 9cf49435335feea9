#pragma once
// The smallest scenes the physics tests need: a World, a few shapes, and a way to run a
// given number of physics steps with the usual 1/60 s frames.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine::physics::test {

// Counts the trigger and collision hooks it receives and keeps the last collision's facts.
struct Probe : Component {
    struct Entry {
        std::uint64_t step;
        char kind;  // E S X for triggers, e s x for collisions
        Collider* other;
    };
    std::vector<Entry> log;
    Vec3 lastNormal{0};
    Vec3 lastImpulse{0};
    Vec3 lastRelativeVelocity{0};
    std::size_t lastContactCount = 0;
    Collider* lastThis = nullptr;
    // The facts of the first collision enter.
    std::optional<Vec3> enterNormal, enterImpulse, enterRelativeVelocity;
    const PhysicsWorld* physics = nullptr;  // stamps entries with its step count

    int count(char kind) const {
        int n = 0;
        for (const Entry& e : log)
            n += e.kind == kind;
        return n;
    }
    void note(char kind, Collider& other) {
        log.push_back({physics ? physics->stepCount() : 0, kind, &other});
    }
    void noteCollision(char kind, const Collision& c) {
        note(kind, *c.collider);
        lastContactCount = c.contactCount();
        lastImpulse = c.impulse;
        lastRelativeVelocity = c.relativeVelocity;
        lastThis = c.thisCollider;
        if (!c.contacts.empty()) lastNormal = c.contacts[0].normal;
    }
    void onTriggerEnter(Collider& o) override { note('E', o); }
    void onTriggerStay(Collider& o) override { note('S', o); }
    void onTriggerExit(Collider& o) override { note('X', o); }
    void onCollisionEnter(const Collision& c) override {
        noteCollision('e', c);
        if (!enterNormal) {
            enterNormal = lastNormal;
            enterImpulse = c.impulse;
            enterRelativeVelocity = c.relativeVelocity;
        }
    }
    void onCollisionStay(const Collision& c) override { noteCollision('s', c); }
    void onCollisionExit(const Collision& c) override { noteCollision('x', c); }
};

class PhysicsTest : public ::testing::Test {
  protected:
    World world;
    PhysicsWorld& physics = world.ensureSystem<PhysicsWorld>();
    std::uint64_t steps = 0;

    // Runs 1/60 s frames until `n` more physics steps have run (one step at most per frame).
    void runSteps(int n) {
        const std::uint64_t target = steps + static_cast<std::uint64_t>(n);
        while (steps < target) {
            world.frame(1.0 / 60);
            steps += static_cast<std::uint64_t>(world.lastStepPlan().steps);
        }
    }
    void runSeconds(float seconds) { runSteps(static_cast<int>(seconds / 0.02f + 0.5f)); }

    GameObject& object(const std::string& name, const Vec3& position) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(position);
        return o;
    }
    BoxCollider& box(GameObject& o, const Vec3& size) {
        auto& b = o.addComponent<BoxCollider>();
        b.setSize(size);
        return b;
    }
    GameObject& staticBox(const std::string& name, const Vec3& position, const Vec3& size) {
        GameObject& o = object(name, position);
        box(o, size);
        return o;
    }
    // A 40 x 1 x 40 floor whose top is at y = 0.
    GameObject& floor() { return staticBox("floor", {0, -0.5f, 0}, {40, 1, 40}); }
    RigidBody& body(GameObject& o, float mass = 1) {
        auto& b = o.addComponent<RigidBody>();
        b.setMass(mass);
        return b;
    }
    Probe& probe(GameObject& o) {
        auto& p = o.addComponent<Probe>();
        p.physics = &physics;
        return p;
    }
};

}  // namespace engine::physics::test
