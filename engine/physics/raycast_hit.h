#pragma once
// Results and options of the physics queries.

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace engine::physics {

class Collider;
class RigidBody;

// Every layer: the default mask of every query.
inline constexpr int kAllLayers = ~0;
constexpr int layerBit(int layer) {
    return static_cast<int>(1u << layer);
}

// Whether a query sees trigger colliders. UseGlobal follows PhysicsWorld::queriesHitTriggers.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;  // along the ray; for a sphere cast, how far the centre travelled
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
};

}  // namespace engine::physics
