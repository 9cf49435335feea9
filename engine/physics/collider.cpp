/*
 * Ties a collider to its world's PhysicsWorld: enabling adds it, disabling or destroying removes
 * it, and a changed setting only marks it dirty. attachedRigidbody() and bounds() flush the world
 * before reading the Bullet state, so they can cost more than a plain getter.
 */
#include "engine/physics/collider.h"

#include <atomic>

#include "engine/core/world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine::physics {

namespace {
// Atomic, so colliders constructed on different threads still get distinct ids.
std::atomic<std::uint32_t> gNextColliderId{1};
}

Collider::Collider() : mState(std::make_unique<detail::ColliderState>()), mId(gNextColliderId++) {
    mState->owner.collider = this;
}

Collider::~Collider() {
    if (mWorld && mState->registered) mWorld->impl().removeCollider(*this, false);
}

void Collider::onEnable() {
    mWorld = &world().ensureSystem<PhysicsWorld>();
    mWorld->impl().addCollider(*this);
}

void Collider::onDisable() {
    if (mWorld) mWorld->impl().removeCollider(*this, true);
}

void Collider::onDestroy() {
    if (mWorld) mWorld->impl().removeCollider(*this, true);
}

void Collider::setTrigger(bool trigger) {
    if (mTrigger == trigger) return;
    mTrigger = trigger;
    shapeChanged();
}

void Collider::setCentre(const Vec3& centre) {
    if (centre == mCentre) return;
    mCentre = centre;
    shapeChanged();
}

// Before the first enable there is no world to tell, so the flag alone records the change.
void Collider::shapeChanged() {
    mState->shapeDirty = true;
    if (mWorld) mWorld->impl().markDirty(*this);
}

bool Collider::inWorld() const {
    return mState->registered;
}

// An unregistered collider returns null without flushing. Otherwise the flush comes first, as it
// may change which body is attached.
RigidBody* Collider::attachedRigidbody() const {
    if (!mWorld || !mState->registered) return nullptr;
    mWorld->impl().flush();
    return mState->attached;
}

Bounds Collider::bounds() const {
    if (!mWorld || !mState->registered) {
        const Vec3 p = transform().position();
        return {p, p};
    }
    mWorld->impl().flush();
    const auto& st = *mState;
    btVector3 min, max;
    // A part is placed by its body: the body's pose, times the child's transform when the shape is
    // a compound. Without a compound the body's pose is used as it is.
    if (st.part && st.attached) {
        const auto& bs = st.attached->state();
        btTransform pose = bs.body->getWorldTransform();
        if (bs.compound && st.childIndex >= 0)
            pose = pose * bs.compound->getChildTransform(st.childIndex);
        st.shape->getAabb(pose, min, max);
    } else if (st.object && st.objectInWorld) {
        st.shape->getAabb(st.object->getWorldTransform(), min, max);
    } else {
        // Registered, but with no placed shape to measure, so it answers with a point as an
        // unregistered collider does.
        const Vec3 p = transform().position();
        return {p, p};
    }
    return {detail::fromBt(min), detail::fromBt(max)};
}

void Collider::refuse(const char* what) const {
    world().log().warn("Collider on '{}': {}", gameObject().name(), what);
}

}  // namespace engine::physics
