/*
 * Holds a rigid body's settings and carries them, with its motion and pushes, to a Bullet body
 * that may not exist yet. When there is a Bullet body, most calls act on it directly; before that,
 * velocities, pushes and sleep requests wait in mState. Changes to the kind of body or its centre
 * of mass mark it for a rebuild, while motion settings go straight across. Bullet places a body by
 * its centre of mass and our Transform by the object's origin, so mState->centre, in object axes
 * with scale included, converts between the two.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine::physics {

using detail::fromBt;
using detail::toBt;

// The back pointer leads from a Bullet object's owner record to this component; wheel rays use it
// to recognise their own chassis.
RigidBody::RigidBody() : mState(std::make_unique<detail::BodyState>()) {
    mState->owner.body = this;
}

RigidBody::~RigidBody() {
    // Asks for no reports, since hooks should not be handed an object in the middle of
    // destruction.
    if (mWorld && mState->registered) mWorld->impl().removeBody(*this, false);
}

// Only registers; the Bullet body is built later, in a flush.
void RigidBody::onEnable() {
    mWorld = &world().ensureSystem<PhysicsWorld>();
    mWorld->impl().addBody(*this);
}

void RigidBody::onDisable() {
    if (!mWorld) return;
    // Keep the motion for when the body comes back.
    if (mState->body) {
        // After this, velocity and angularVelocity give the same answers whether or not the Bullet
        // body is still there.
        mState->velocity = fromBt(mState->body->getLinearVelocity());
        mState->angularVelocity = fromBt(mState->body->getAngularVelocity());
    }
    mWorld->impl().removeBody(*this, true);
}

void RigidBody::onDestroy() {
    if (mWorld) mWorld->impl().removeBody(*this, true);
}

// Without a world there is nothing to mark: the setting is already in its member for when the body
// is first built.
void RigidBody::changed() {
    if (mWorld) mWorld->impl().markDirty(*this);
}

void RigidBody::refuse(const char* what) const {
    world().log().warn("RigidBody on '{}': {}", gameObject().name(), what);
}

// Settings that leave the shape and the kind of body alone go straight to Bullet.
void RigidBody::applyMotion() {
    if (mWorld && mState->body) mWorld->impl().applyMotionSettings(*this);
}

void RigidBody::setMass(float mass) {
    // The negated comparison refuses NaN along with zero and negatives; isfinite refuses infinity.
    if (!(mass > 0) || !std::isfinite(mass)) {
        refuse("mass must be a positive number; kept the previous mass");
        return;
    }
    mMass = mass;
    // A live body with no rebuild due takes the new mass in place, then has its motion settings
    // applied again. In other cases the mass waits for the rebuild.
    if (mWorld && mState->body && mState->inWorld && !mState->dirty) {
        mWorld->impl().applyMassProperties(*this);
        applyMotion();
    } else {
        changed();
    }
}

// Switching kind means a new Bullet body, so setting the same value again returns early to avoid a
// needless rebuild.
void RigidBody::setKinematic(bool kinematic) {
    if (kinematic == mKinematic) return;
    mKinematic = kinematic;
    changed();
}

void RigidBody::setUseGravity(bool use) {
    mUseGravity = use;
    applyMotion();
    // Bullet does not move sleeping bodies, so one resting in mid-air would stay there after
    // gravity comes back on.
    if (mState->body && use) mState->body->activate(true);
}

void RigidBody::setConstraints(Freeze freeze) {
    mFreeze = freeze;
    applyMotion();
}

void RigidBody::setDrag(float drag) {
    if (!(drag >= 0)) {
        refuse("drag must not be negative; kept the previous drag");
        return;
    }
    mDrag = drag;
    applyMotion();
}

void RigidBody::setAngularDrag(float drag) {
    if (!(drag >= 0)) {
        refuse("angular drag must not be negative; kept the previous drag");
        return;
    }
    mAngularDrag = drag;
    applyMotion();
}

void RigidBody::setSleepThreshold(float speed) {
    if (!(speed >= 0)) {
        refuse("sleep threshold must not be negative; kept the previous threshold");
        return;
    }
    mSleepThreshold = speed;
    applyMotion();
}

// A custom centre is returned as it was set. Otherwise the flush first brings the computed centre
// up to date, and dividing by scale takes it to local space: (0, 1, 0) at scale 2 gives (0, 0.5,
// 0). An axis with zero scale gives 0.
Vec3 RigidBody::centreOfMass() const {
    if (mCustomCentre) return mCentreOfMass;
    if (mWorld) mWorld->impl().flush();
    const Vec3 s = transform().lossyScale();
    auto safe = [](float v, float k) { return k == 0 ? 0.0f : v / k; };
    const Vec3& c = mState->centre;
    return {safe(c.x, s.x), safe(c.y, s.y), safe(c.z, s.z)};
}

void RigidBody::setCentreOfMass(const Vec3& local) {
    mCentreOfMass = local;
    mCustomCentre = true;
    // Bullet's body origin is the centre of mass, so moving it shifts the parts around it and
    // needs a rebuild.
    changed();
}

void RigidBody::resetCentreOfMass() {
    mCustomCentre = false;
    changed();
}

Vec3 RigidBody::worldCentreOfMass() const {
    // Flush before looking at the body, because the flush may create or replace it.
    if (mWorld) mWorld->impl().flush();
    if (mState->body) return fromBt(mState->body->getCenterOfMassPosition());
    // The centre already includes scale, so only rotation and position are applied.
    return transform().position() + transform().rotation() * mState->centre;
}

Vec3 RigidBody::velocity() const {
    return mState->body ? fromBt(mState->body->getLinearVelocity()) : mState->velocity;
}

void RigidBody::setVelocity(const Vec3& v) {
    if (btRigidBody* rb = mState->body.get()) {
        // The linear factor removes motion along locked axes: with factor (1, 0, 1), velocity (2,
        // 5, 0) becomes (2, 0, 0).
        rb->setLinearVelocity(toBt(v) * rb->getLinearFactor());
        rb->activate(true);
    } else {
        mState->velocity = v;
    }
}

Vec3 RigidBody::angularVelocity() const {
    return mState->body ? fromBt(mState->body->getAngularVelocity()) : mState->angularVelocity;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (btRigidBody* rb = mState->body.get()) {
        rb->setAngularVelocity(toBt(w) * rb->getAngularFactor());
        rb->activate(true);
    } else {
        mState->angularVelocity = w;
    }
}

// Adds the spin's share, angular velocity cross offset from the centre of mass: spin (0, 2, 0) at
// offset (1, 0, 0) contributes (0, 0, -2).
Vec3 RigidBody::pointVelocity(const Vec3& p) const {
    const btRigidBody* rb = mState->body.get();
    if (!rb) return mState->velocity;
    return fromBt(rb->getVelocityInLocalPoint(toBt(p) - rb->getCenterOfMassPosition()));
}

// Modes that ignore mass are multiplied by it here, so one Bullet call serves both: acceleration 3
// on mass 2 is a force of 6. Forces last for one step, so a steady push must be added each step;
// impulses change the velocity at once.
void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (mKinematic) return;
    auto& st = *mState;
    btRigidBody* rb = st.body.get();
    switch (mode) {
        case ForceMode::Acceleration:
        case ForceMode::Force: {
            const Vec3 f = mode == ForceMode::Force ? force : force * mMass;
            if (rb)
                rb->applyCentralForce(toBt(f));
            else
                st.pendingForce += f;
            break;
        }
        case ForceMode::VelocityChange:
        case ForceMode::Impulse: {
            const Vec3 j = mode == ForceMode::Impulse ? force : force * mMass;
            if (rb)
                rb->applyCentralImpulse(toBt(j));
            else
                st.pendingImpulse += j;
            break;
        }
    }
    if (rb) rb->activate(true);
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& point, ForceMode mode) {
    if (mKinematic) return;
    auto& st = *mState;
    btRigidBody* rb = st.body.get();
    const bool continuous = mode == ForceMode::Force || mode == ForceMode::Acceleration;
    const bool scaled = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    const Vec3 f = scaled ? force * mMass : force;
    if (rb) {
        // Bullet expects the offset from the centre of mass in world axes, not a world point.
        const btVector3 rel = toBt(point) - rb->getCenterOfMassPosition();
        if (continuous)
            rb->applyForce(toBt(f), rel);
        else
            rb->applyImpulse(toBt(f), rel);
        rb->activate(true);
        return;
    }
    // A push off centre also turns the body: offset (1, 0, 0) with force (0, 10, 0) gives torque
    // (0, 0, 10).
    const Vec3 torque = glm::cross(point - worldCentreOfMass(), f);
    if (continuous) {
        st.pendingForce += f;
        st.pendingTorque += torque;
    } else {
        st.pendingImpulse += f;
        st.pendingTorqueImpulse += torque;
    }
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (mKinematic) return;
    auto& st = *mState;
    btRigidBody* rb = st.body.get();
    switch (mode) {
        case ForceMode::Force:
            if (rb)
                rb->applyTorque(toBt(torque));
            else
                st.pendingTorque += torque;
            break;
        case ForceMode::Acceleration:
            // Set aside even when there is a body: turning it into a torque takes the inertia,
            // which varies with the axis, unlike the single mass factor in addForce.
            st.angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            if (rb)
                rb->applyTorqueImpulse(toBt(torque));
            else
                st.pendingTorqueImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            if (rb)
                rb->setAngularVelocity(rb->getAngularVelocity() +
                                       toBt(torque) * rb->getAngularFactor());
            else
                st.angularVelocity += torque;
            break;
    }
    if (rb) rb->activate(true);
}

// With a body this only records a target, and a later call replaces an earlier one still waiting.
// Without a body the Transform moves at once.
void RigidBody::movePosition(const Vec3& position) {
    if (!mState->body) {
        transform().setPosition(position);
        return;
    }
    mState->hasMovePosition = true;
    mState->movePosition = position;
}

void RigidBody::moveRotation(const Quat& rotation) {
    if (!mState->body) {
        transform().setRotation(rotation);
        return;
    }
    mState->hasMoveRotation = true;
    // Bullet rotations must be unit length, so drift from repeated multiplication is removed here.
    mState->moveRotation = glm::normalize(rotation);
}

// Steps back from the centre of mass to the object's origin: body at (5, 2, 0), no rotation,
// centre (0, 0.5, 0) gives (5, 1.5, 0). Outside the world the Transform is used instead.
Vec3 RigidBody::position() const {
    const btRigidBody* rb = mState->body.get();
    if (!rb || !mState->inWorld) return transform().position();
    const btTransform& t = rb->getWorldTransform();
    return fromBt(t.getOrigin()) - fromBt(t.getRotation()) * mState->centre;
}

Quat RigidBody::rotation() const {
    const btRigidBody* rb = mState->body.get();
    if (!rb || !mState->inWorld) return transform().rotation();
    return fromBt(rb->getWorldTransform().getRotation());
}

bool RigidBody::isSleeping() const {
    const btRigidBody* rb = mState->body.get();
    // Without a body, the answer is whether sleep has been asked for.
    if (!rb) return mState->wantsSleep;
    return !rb->isActive();
}

void RigidBody::sleep() {
    btRigidBody* rb = mState->body.get();
    if (!rb) {
        mState->wantsSleep = true;
        return;
    }
    if (mKinematic) return;
    // Velocities are cleared so that the body does not resume its old motion when something wakes
    // it.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setActivationState(ISLAND_SLEEPING);
}

// Before the body exists, this cancels an earlier sleep request.
void RigidBody::wakeUp() {
    if (btRigidBody* rb = mState->body.get())
        rb->activate(true);
    else
        mState->wantsSleep = false;
}

}  // namespace engine::physics
