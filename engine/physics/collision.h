#pragma once
// What a collision hook receives. Everything is seen from the receiving side: `collider` is
// the other collider, normals point from the other collider towards this one, and the
// impulse is the one that pushed this side away. The contact span lives only for the call.

#include <span>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace engine::physics {

class Collider;
class RigidBody;

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    float separation = 0;  // negative while penetrating
    float impulse = 0;     // along the normal, from the last solve
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;            // the other collider
    RigidBody* rigidbody = nullptr;          // the other collider's body, if any
    GameObject* gameObject = nullptr;        // the other collider's object
    Collider* thisCollider = nullptr;        // the receiving side's collider
    std::span<const ContactPoint> contacts;  // empty on exit
    // Velocity of the other side relative to this one, as it was before the step's solve.
    Vec3 relativeVelocity{0};
    // Total impulse the contact applied to this side during the step.
    Vec3 impulse{0};

    std::size_t contactCount() const { return contacts.size(); }
};

}  // namespace engine::physics
