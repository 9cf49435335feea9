#pragma once
// Engine-internal: the state behind PhysicsWorld, shared by its sources.

#include <cstdint>
#include <vector>

#include "engine/physics/bullet_state.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_world.h"

namespace engine::physics {

// Lets pairs through the broadphase only when they can report: one side must have a body,
// one side must be dynamic or a trigger, both layers must collide, and the two must not be
// parts of the same body.
struct PairFilter final : btOverlapFilterCallback {
    const std::uint32_t* layers = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorld::Impl {
    explicit Impl(World& world);
    ~Impl();

    void addCollider(Collider& c);
    void removeCollider(Collider& c, bool report);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b, bool report);
    void markDirty(Collider& c);
    void markDirty(RigidBody& b);
    // Builds whatever changed since the last step or query.
    void flush();

    // One fixed step, in order.
    void syncFromTransforms();
    void applyPending(float dt);
    void writeToTransforms();

    void rebuildCollider(Collider& c);
    // A body's Bullet side made anew from its parts: their poses, the centre of mass, the
    // shape (a part's own, or a compound of them), then the body itself.
    void rebuildBody(RigidBody& b);
    void placeParts(RigidBody& b);
    Vec3 centreOfMass(const RigidBody& b) const;
    btCollisionShape* bodyShape(RigidBody& b, std::unique_ptr<btCompoundShape>& compound);
    // Forces, impulses and a sleep asked for before the body existed.
    void applyPendingPushes(RigidBody& b);
    void buildShape(Collider& c, const Vec3& scale, const RigidBody* body);
    void placeObject(Collider& c);
    void removeObject(Collider& c);
    void leavePart(Collider& c);
    void applyMassProperties(RigidBody& b);
    void applyMotionSettings(RigidBody& b);
    void retireShape(Collider& c);
    void refreshDamping(RigidBody& b);
    RigidBody* bodyFor(const Collider& c) const;
    void wakeAround(const btVector3& min, const btVector3& max);
    int layerOf(const Collider& c) const;

    World& world;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    PairFilter filter;
    std::uint32_t layers[32];  // bit j of layers[i]: layers i and j collide
    bool queriesHitTriggers = true;
    float step = 0.02f;
    std::uint64_t steps = 0;

    // The transforms' stamp and the objects' layer changes at the last sync: while neither
    // moves on, no object can have moved, scaled, changed parent or layer.
    std::uint64_t lastSyncStamp = ~0ull;
    std::uint64_t lastSyncLayerChanges = ~0ull;

    std::vector<Collider*> colliders;
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> dirtyColliders;
    std::vector<RigidBody*> dirtyBodies;
    ContactTracker contacts;
    // Shapes of parts that left their body, kept until the body is rebuilt without them.
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::vector<std::unique_ptr<btStridingMeshInterface>> retiredMeshes;
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;

    // The sphere behind overlap queries.
    btSphereShape probeShape{1.0f};
    btCollisionObject probe;
};

// The pose of a collider's shape in the world: the object's pose with the centre applied.
btTransform shapePose(const Collider& c);

}  // namespace engine::physics
