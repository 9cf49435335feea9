#pragma once
// Colliders give an object a shape in the physics world. A collider with a live RigidBody on
// its object or a parent becomes part of that body; without one it is static. Triggers never
// push anything: they only report overlaps. Shapes follow the object's world scale and layer,
// and every shape setting may change while running (the shape is rebuilt before the next
// step or query). A collider leaves the world when it is disabled, destroyed or its object
// goes inactive, and its current contacts then report their exits.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/bounds.h"
#include "engine/physics/physics_material.h"

namespace engine::physics {

class PhysicsWorld;
class RigidBody;
class MeshCollider;

namespace detail {
struct ColliderState;
}

// The geometry a collider asks for, before the object's scale is applied.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 size{1};         // box: full size
    float radius = 0.5f;  // sphere, capsule
    float height = 2;     // capsule: total, caps included
    int axis = 1;         // capsule: 0, 1, 2 for X, Y, Z
    const MeshCollider* mesh = nullptr;
};

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger() const { return mTrigger; }
    void setTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's local space.
    const Vec3& centre() const { return mCentre; }
    void setCentre(const Vec3& centre);
    const PhysicsMaterial& material() const { return mMaterial; }
    void setMaterial(const PhysicsMaterial& material) { mMaterial = material; }

    // The live body this collider moves with, or null for a static collider.
    RigidBody* attachedRigidbody() const;
    // World-space box around the shape; a point at the object's position when not in a world.
    Bounds bounds() const;
    bool inWorld() const;
    // Stable per process, in creation order: the order contacts are reported in.
    std::uint32_t id() const { return mId; }

    virtual ShapeDesc shapeDesc() const = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Engine-internal: the Bullet side of this collider.
    detail::ColliderState& state() const { return *mState; }

  protected:
    Collider();
    // A shape setting changed: rebuild before the next step or query.
    void shapeChanged();
    // Logs a refused setting on this collider's world log.
    void refuse(const char* what) const;

  private:
    friend class PhysicsWorld;
    std::unique_ptr<detail::ColliderState> mState;
    PhysicsWorld* mWorld = nullptr;
    Vec3 mCentre{0};
    PhysicsMaterial mMaterial;
    std::uint32_t mId;
    bool mTrigger = false;
};

}  // namespace engine::physics
