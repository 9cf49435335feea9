#pragma once
// Engine-internal: the Bullet objects behind colliders and rigid bodies, and conversions
// between our maths types and Bullet's. Only sources in engine/physics include this file.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine::physics {
class Collider;
class RigidBody;
}  // namespace engine::physics

namespace engine::physics::detail {

inline btVector3 toBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 fromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat fromBt(const btQuaternion& q) {
    Quat r;
    r.x = q.x();
    r.y = q.y();
    r.z = q.z();
    r.w = q.w();
    return r;
}
inline btTransform toBt(const Vec3& p, const Quat& q) {
    return btTransform(toBt(q), toBt(p));
}

// Kept in a collision object's user index 2, read by the pair filter.
enum ObjectFlag : int { kHasBody = 1, kDynamic = 2, kTrigger = 4 };

// What a Bullet collision object stands for; the object's user pointer points here.
struct ObjectOwner {
    Collider* collider = nullptr;                   // an object holding one shape
    RigidBody* body = nullptr;                      // the body owning or carrying the object
    const std::vector<Collider*>* parts = nullptr;  // a compound's colliders by child index

    Collider* colliderAt(int childIndex) const {
        if (!parts) return collider;
        if (childIndex < 0 || childIndex >= static_cast<int>(parts->size())) return nullptr;
        return (*parts)[static_cast<std::size_t>(childIndex)];
    }
};

inline const ObjectOwner* ownerOf(const btCollisionObject* o) {
    return static_cast<const ObjectOwner*>(o->getUserPointer());
}

struct ColliderState {
    std::unique_ptr<btCollisionShape> shape;
    // Triangle data of a mesh shape, borrowed from the MeshCollider's own arrays.
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    // The collider's own object when it is static or a trigger.
    std::unique_ptr<btCollisionObject> object;
    ObjectOwner owner;
    RigidBody* attached = nullptr;  // the body it moves with (or a trigger follows)
    int childIndex = -1;            // in the attached body's shape, when it is a part
    bool part = false;              // a solid collider inside its body's shape
    bool registered = false;
    bool dirty = false;
    bool shapeDirty = true;
    bool objectInWorld = false;
    bool builtConvexMesh = false;
    std::uint32_t builtMeshRevision = ~0u;
    Vec3 builtScale{0};
    // The pose and layer last given to Bullet, to see when the object moved.
    Vec3 syncedPosition{0};
    Quat syncedRotation{1, 0, 0, 0};
    int syncedLayer = -1;
    const void* syncedParent = nullptr;  // the object's parent when last built
    std::uint64_t syncedStamp = 0;       // the transforms' latest stamp at the last look
    // Whether its objects carry any component that may take contact hooks, as of the
    // objects' component changes and the body it had then.
    std::uint64_t listenerChanges = ~0ull;
    const RigidBody* listenerBody = nullptr;
    bool hasListener = false;
    // Pose relative to the attached body's object, for parts on child objects.
    Vec3 partPosition{0};
    Quat partRotation{1, 0, 0, 0};
};

struct BodyState {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<Collider*> parts;  // solid colliders in the body's shape, by child index
    ObjectOwner owner;
    Vec3 centre{0};  // centre of mass from the object's origin, world units, object axes
    bool registered = false;
    bool dirty = false;
    bool inWorld = false;
    bool builtKinematic = false;
    // The pose last written to (or read from) the object.
    Vec3 syncedPosition{0};
    Quat syncedRotation{1, 0, 0, 0};
    int syncedLayer = -1;
    std::uint64_t syncedStamp = 0;  // the transforms' latest stamp at the last look
    bool kinematicMoved = false;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vec3 movePosition{0};
    Quat moveRotation{1, 0, 0, 0};
    // Asked for before the body existed; applied when it is built.
    Vec3 velocity{0};
    Vec3 angularVelocity{0};
    Vec3 pendingForce{0};
    Vec3 pendingImpulse{0};
    Vec3 pendingTorque{0};
    Vec3 pendingTorqueImpulse{0};
    bool wantsSleep = false;
    // Angular acceleration asked for this step (it scales with the step, so it waits).
    Vec3 angularAcceleration{0};
    Vec3 preStepVelocity{0};
};

}  // namespace engine::physics::detail
