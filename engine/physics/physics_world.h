#pragma once
// The physics world: Bullet behind our own types. It owns the Bullet world and every body
// and shape in it; colliders and rigid bodies register themselves while they are live.
// Each fixed step (World phase 4, after the physics-step hooks) it copies moved objects to
// their bodies, steps Bullet exactly once by the fixed step, writes dynamic bodies back to
// their Transforms, then reports trigger and collision enter / stay / exit: one event per
// collider pair and step however many contact points the pair has, stay on every step the
// pair still touches. Hooks go to every live component of each collider's object and, if
// different, of the object holding its rigid body.
//
// Rules that stay true:
// - A pair reports only when at least one side has a rigid body: two static colliders never
//   report to each other, trigger or not (a static trigger does not see static walls).
// - Solid kinematic bodies report contacts with dynamic bodies only; triggers report with
//   anything that has a body. Parts of one body never report to each other.
// - Disabling or destroying a collider or its object reports its exits at once, or right
//   after the current batch when that happens inside a physics hook.
// - Layers: each collider takes its object's layer; setIgnoreLayerCollision stops contacts
//   between two layers. Colliders on a body collide with the body object's layer; queries
//   test each collider's own layer.
// - Queries return the nearest hit first and filter by layer mask and triggers.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
class World;
}

namespace engine::physics {

class PhysicsWorld final : public System {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void simulate(World& world, float fixedStep) override;

    Vec3 gravity() const;
    void setGravity(const Vec3& gravity);
    // Layers run 0..31; a bad layer is refused and logged.
    void setIgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool ignoresLayerCollision(int layerA, int layerB) const;
    // What QueryTriggers::UseGlobal means; true by default.
    bool queriesHitTriggers() const;
    void setQueriesHitTriggers(bool hit);

    // Copies moved objects to their bodies now. Steps do this themselves; call it to query
    // colliders moved by hand since the last step (queries otherwise see them as they were).
    void syncTransforms();

    // ---- queries; direction need not be unit length ----
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = kMaxQueryDistance,
                                      int layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every collider along the ray (one hit each, its nearest), nearest first.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = kMaxQueryDistance,
                                       int layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The same into a caller's buffer (cleared first); returns the hit count.
    std::size_t raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                           std::vector<RaycastHit>& out, int layerMask = kAllLayers,
                           QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Sweeps a sphere; colliders the sphere already overlaps at the origin are not hit.
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                         float maxDistance = kMaxQueryDistance,
                                         int layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Colliders touching or inside the sphere, in creation order.
    std::vector<Collider*> overlapSphere(const Vec3& centre, float radius,
                                         int layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    std::size_t overlapSphere(const Vec3& centre, float radius, std::vector<Collider*>& out,
                              int layerMask = kAllLayers,
                              QueryTriggers triggers = QueryTriggers::UseGlobal);

    static constexpr float kMaxQueryDistance = 10000.0f;

    // ---- counters ----
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    std::uint64_t stepCount() const;

    // Engine-internal: registration by colliders and bodies.
    struct Impl;
    Impl& impl() { return *mImpl; }

  private:
    std::unique_ptr<Impl> mImpl;
};

}  // namespace engine::physics
