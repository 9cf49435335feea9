/*
 * Drives a Bullet dynamics world from the engine's colliders and bodies and carries the results
 * back. A step takes in transforms changed from outside, builds what is pending, applies requested
 * moves, lets Bullet advance, writes the new poses to the transforms and then reports contacts;
 * that order matters, as each stage relies on the one before. The synced pose and stamp kept in
 * each collider's and body's state tell an outside move from the simulation's own write. During
 * the step Bullet calls back into the pair filter, which decides who may meet, and into the
 * material code, which sets friction and bounce.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/block_pool.h"
#include "engine/physics/physics_world_impl.h"

namespace engine::physics {

using detail::fromBt;
using detail::ObjectOwner;
using detail::ownerOf;
using detail::toBt;

namespace {

// Below this slip speed at a contact the surfaces grip with static friction.
constexpr float kSlipSpeed = 0.05f;

// Strength is spelled out here and not read from the enumerator values, so reordering the enum
// would not change how surfaces combine. The return after the switch covers a value outside the
// enum.
int rank(Combine c) {
    switch (c) {
        case Combine::Maximum:
            return 3;
        case Combine::Multiply:
            return 2;
        case Combine::Minimum:
            return 1;
        case Combine::Average:
            return 0;
    }
    return 0;
}

const Collider* colliderOf(const btCollisionObjectWrapper* w) {
    const ObjectOwner* o = ownerOf(w->getCollisionObject());
    return o ? o->colliderAt(w->m_index) : nullptr;
}

// Velocity of the object's surface at world point p, spin included. Bullet expects the offset from
// the centre of mass in world axes, despite the word "Local": a body spinning at 2 rad/s adds 2
// units per second at 1 unit from its axis. An object that is no rigid body counts as standing
// still.
btVector3 velocityAt(const btCollisionObject* o, const btVector3& p) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    return rb ? rb->getVelocityInLocalPoint(p - rb->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

// Bullet calls this for every contact point it adds or refreshes on our objects: the two
// materials decide friction (static while the surfaces do not slip) and bounce.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    // Triggers are always objects of their own, flagged so: no need to find their colliders.
    if ((w0->getCollisionObject()->getUserIndex2() | w1->getCollisionObject()->getUserIndex2()) &
        detail::kTrigger)
        return false;
    const Collider* c0 = colliderOf(w0);
    const Collider* c1 = colliderOf(w1);
    // Returning here leaves the point with the friction and restitution Bullet had already given
    // it.
    if (!c0 || !c1 || c0->isTrigger() || c1->isTrigger()) return false;
    const PhysicsMaterial& m0 = c0->material();
    const PhysicsMaterial& m1 = c1->material();
    cp.m_combinedRestitution =
        combine(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
    // Most surfaces grip the same at rest as sliding: no need to know which.
    if (m0.staticFriction == m0.dynamicFriction && m1.staticFriction == m1.dynamicFriction) {
        cp.m_combinedFriction =
            combine(m0.dynamicFriction, m0.frictionCombine, m1.dynamicFriction, m1.frictionCombine);
        return true;
    }
    // The two surfaces' contact points can lie slightly apart, so the velocities are compared at
    // the midpoint.
    const btVector3 p = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f;
    const btVector3 rel =
        velocityAt(w0->getCollisionObject(), p) - velocityAt(w1->getCollisionObject(), p);
    const btVector3& n = cp.m_normalWorldOnB;
    // Removes the part of the relative velocity along the normal, since approaching or parting is
    // not sliding. With rel (1, -3, 0) and n (0, 1, 0) the slip is (1, 0, 0), well above
    // kSlipSpeed, so dynamic friction applies. Both sides of the next comparison are squared to
    // save a root.
    const btVector3 slip = rel - n * rel.dot(n);
    const bool sliding = slip.length2() > kSlipSpeed * kSlipSpeed;
    cp.m_combinedFriction =
        combine(sliding ? m0.dynamicFriction : m0.staticFriction, m0.frictionCombine,
                sliding ? m1.dynamicFriction : m1.staticFriction, m1.frictionCombine);
    return true;
}

// Tells a real change of pose from rounding noise. The position limit is squared, so 1e-10 means a
// distance of 1e-5. A quaternion and its negative are the same rotation, so r0 is flipped to the
// side of r first; otherwise r = -r0 would look like a large turn.
bool moved(const Vec3& p, const Quat& r, const Vec3& p0, const Quat& r0) {
    const Vec3 d = p - p0;
    if (glm::dot(d, d) > 1e-10f) return true;
    const float sign = glm::dot(r, r0) < 0 ? -1.0f : 1.0f;
    const Quat q = r0 * sign;
    constexpr float eps = 2e-6f;
    return std::abs(r.x - q.x) > eps || std::abs(r.y - q.y) > eps || std::abs(r.z - q.z) > eps ||
           std::abs(r.w - q.w) > eps;
}

}  // namespace

// Friction 0.6 with Average against 0.2 with Minimum gives 0.2, because Minimum ranks higher.
// Equal ranks mean equal rules, so swapping the two surfaces does not change the result.
float combine(float a, Combine ruleA, float b, Combine ruleB) {
    switch (rank(ruleA) >= rank(ruleB) ? ruleA : ruleB) {
        case Combine::Maximum:
            return std::max(a, b);
        case Combine::Multiply:
            return a * b;
        case Combine::Minimum:
            return std::min(a, b);
        case Combine::Average:
            return (a + b) * 0.5f;
    }
    return (a + b) * 0.5f;
}

// World pose of the collider's shape. The centre is scaled before it is rotated, as scale acts
// along the object's own axes: centre (1, 0, 0) at scale 2 lies 2 units along the rotated x axis.
// The scale itself is not part of the pose; a change of scale leads to a new shape in
// syncFromTransforms().
btTransform shapePose(const Collider& c) {
    const Transform& t = c.transform();
    const Quat r = t.rotation();
    return toBt(t.position() + r * (c.centre() * t.lossyScale()), r);
}

// Decides whether two boxes may form a pair at all. At least one side must have a body, and at
// least one must be dynamic or a trigger, so two kinematic bodies without a trigger are not
// paired. Objects of the same body are kept apart, and an object without an owner passes.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const ObjectOwner* w0 = ownerOf(o0);
    const ObjectOwner* w1 = ownerOf(o1);
    if (!w0 || !w1) return true;
    const int both = o0->getUserIndex2() | o1->getUserIndex2();
    if (!(both & detail::kHasBody)) return false;
    if (!(both & (detail::kDynamic | detail::kTrigger))) return false;
    if (w0->body && w0->body == w1->body) return false;
    const int l0 = o0->getUserIndex();
    const int l1 = o1->getUserIndex();
    // The check keeps the array index and the shift in range. A layer outside 0..31 has no row in
    // the matrix, so it meets all others.
    if (l0 < 0 || l0 > 31 || l1 < 0 || l1 > 31) return true;
    // Reading one row is enough because setIgnoreLayerCollision() changes both rows together.
    return ((layers[l0] >> l1) & 1u) != 0;
}

// ---- PhysicsWorld::Impl ----

PhysicsWorld::Impl::Impl(World& w)
    : world(w), dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config) {
    // All bits set: at the start each layer collides with each other layer and itself. The filter
    // only borrows this array, so later edits reach it without another call.
    std::fill(std::begin(layers), std::end(layers), ~0u);
    filter.layers = layers;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Static objects get their boxes refreshed only when they move.
    dynamics.setForceUpdateAllAabbs(false);
    // This hook is a global of Bullet, shared by all its worlds, which works because
    // combineMaterials() takes what it needs from the contact and its two objects.
    gContactAddedCallback = &combineMaterials;
    probe.setCollisionShape(&probeShape);
}

// Colliders and bodies are not deleted here, only detached: they leave Bullet's world and lose
// their pointers to this one, so they can outlive it. The in-world flags are tested so that an
// object that was not added is not removed.
PhysicsWorld::Impl::~Impl() {
    for (Collider* c : colliders) {
        auto& st = c->state();
        contacts.drop(*c);
        if (st.object && st.objectInWorld) dynamics.removeCollisionObject(st.object.get());
        st.objectInWorld = false;
        st.registered = false;
        st.part = false;
        st.attached = nullptr;
        c->mWorld = nullptr;
    }
    for (RigidBody* b : bodies) {
        auto& st = b->state();
        if (st.body && st.inWorld) dynamics.removeRigidBody(st.body.get());
        st.inWorld = false;
        st.registered = false;
        st.parts.clear();
        b->mWorld = nullptr;
    }
}

int PhysicsWorld::Impl::layerOf(const Collider& c) const {
    return c.gameObject().layer();
}

void PhysicsWorld::Impl::refreshDamping(RigidBody& b) {
    auto& st = b.state();
    if (!st.body) return;
    // Our drag shrinks velocity by 1 / (1 + drag * dt) per step; Bullet scales by
    // (1 - damping) ^ dt, so pick the damping that matches at the current step.
    auto damping = [this](float drag) {
        if (drag <= 0) return 0.0f;
        // Solving (1 - d) ^ dt = 1 / (1 + drag * dt) for d gives this line. With drag 1 and a step
        // of 0.02, d = 1 - 1.02 ^ -50, about 0.63, and 0.37 ^ 0.02 is about 0.98, the same as 1 /
        // 1.02. The result depends on the step, which is why simulate() refreshes all bodies when
        // the step changes.
        const float d = 1.0f - std::pow(1.0f + drag * step, -1.0f / step);
        return std::clamp(d, 0.0f, 1.0f);
    };
    st.body->setDamping(damping(b.drag()), damping(b.angularDrag()));
}

void PhysicsWorld::Impl::syncFromTransforms() {
    // Only transforms stamped since the last look can have moved, scaled or changed parent.
    const std::uint64_t now = Transform::latestStamp();
    const std::uint64_t layerChanges = GameObject::layerChanges();
    // Layer changes have a counter of their own, so both must be unchanged before the walk over
    // all objects can be skipped.
    if (now == lastSyncStamp && layerChanges == lastSyncLayerChanges) return;
    lastSyncStamp = now;
    lastSyncLayerChanges = layerChanges;
    for (Collider* c : colliders) {
        auto& st = c->state();
        if (st.dirty) continue;
        const Transform& t = c->transform();
        // Must be asked before syncedStamp is overwritten on the next line, or the change would be
        // lost.
        const bool changed = t.changedSince(st.syncedStamp);
        st.syncedStamp = now;
        // A new scale needs a new shape; a new parent may mean another body to move with.
        if (changed && (t.lossyScale() != st.builtScale || t.parent() != st.syncedParent)) {
            markDirty(*c);
            continue;
        }
        if (st.object && st.objectInWorld) {
            btCollisionObject* o = st.object.get();
            const int layer = layerOf(*c);
            if (layer != st.syncedLayer) {
                st.syncedLayer = layer;
                o->setUserIndex(layer);
                // Pairs are filtered when they form, so a new layer takes effect only once the
                // proxy is refreshed, after the user index is set. As at the other refreshes in
                // these methods, the contact tracker is told first.
                contacts.worldChanging();
                dynamics.refreshBroadphaseProxy(o);
            }
            if (!changed) continue;
            const Vec3 p = t.position();
            const Quat r = t.rotation();
            if (!moved(p, r, st.syncedPosition, st.syncedRotation)) continue;
            btVector3 min, max;
            // The old box has to be read before the move. Bodies around it may have lost their
            // support, and those around the new box may now be touched, so both places are woken.
            dynamics.getBroadphase()->getAabb(o->getBroadphaseHandle(), min, max);
            o->setWorldTransform(shapePose(*c));
            o->setInterpolationWorldTransform(o->getWorldTransform());
            dynamics.updateSingleAabb(o);
            st.syncedPosition = p;
            st.syncedRotation = r;
            // Bodies resting on or next to a moved static collider must notice it.
            if (!c->isTrigger()) {
                wakeAround(min, max);
                dynamics.getBroadphase()->getAabb(o->getBroadphaseHandle(), min, max);
                wakeAround(min, max);
            } else {
                // A moved volume is paired anew, so whoever it left hears the exit and whoever
                // it came over the enter, even at rest.
                contacts.worldChanging();
                dynamics.refreshBroadphaseProxy(o);
            }
        } else if (changed && st.part && st.attached &&
                   &c->gameObject() != &st.attached->gameObject()) {
            // A part on a child object: follow the child's pose relative to the body.
            const Transform& bt = st.attached->transform();
            // Expresses the child in the body's frame, so a body and child that move together
            // cause no work. For a body at (10, 0, 0) turned 90 degrees about y, a child at (10,
            // 0, -1) has the relative position (1, 0, 0).
            const Quat inv = glm::inverse(bt.rotation());
            const Vec3 rp = inv * (t.position() - bt.position());
            const Quat rr = inv * t.rotation();
            if (!moved(rp, rr, st.partPosition, st.partRotation)) continue;
            st.partPosition = rp;
            st.partRotation = rr;
            auto& bs = st.attached->state();
            if (bs.compound && st.childIndex >= 0) {
                // Bullet places a body's origin at its centre of mass, so bs.centre is subtracted
                // to get the child's place within the compound. Without a compound slot to update,
                // the body is marked for rebuilding instead.
                const Vec3 centre = rp + rr * (c->centre() * t.lossyScale()) - bs.centre;
                bs.compound->updateChildTransform(st.childIndex, toBt(centre, rr), true);
                if (bs.body) bs.body->activate(true);
            } else {
                markDirty(*st.attached);
            }
        }
    }
    for (RigidBody* b : bodies) {
        auto& st = b->state();
        if (st.dirty || !st.body || !st.inWorld) continue;
        btRigidBody* rb = st.body.get();
        const int layer = b->gameObject().layer();
        if (layer != st.syncedLayer) {
            st.syncedLayer = layer;
            rb->setUserIndex(layer);
            contacts.worldChanging();
            dynamics.refreshBroadphaseProxy(rb);
        }
        const Transform& t = b->transform();
        const bool changed = t.changedSince(st.syncedStamp);
        st.syncedStamp = now;
        if (!changed) continue;
        const Vec3 p = t.position();
        const Quat r = t.rotation();
        if (!moved(p, r, st.syncedPosition, st.syncedRotation)) continue;
        // Moved by hand: teleport, keeping the velocity.
        rb->setWorldTransform(toBt(p + r * st.centre, r));
        // Both of Bullet's poses jump together, so a kinematic body gets no velocity from a
        // teleport, unlike a move requested through applyPending().
        rb->setInterpolationWorldTransform(rb->getWorldTransform());
        rb->activate(true);
        dynamics.updateSingleAabb(rb);
        st.syncedPosition = p;
        st.syncedRotation = r;
    }
}

void PhysicsWorld::Impl::applyPending(float dt) {
    for (RigidBody* b : bodies) {
        auto& st = b->state();
        btRigidBody* rb = st.body.get();
        if (!rb || !st.inWorld) continue;
        if (st.hasMovePosition || st.hasMoveRotation) {
            // A request may set only position or only rotation; the other half comes from the last
            // synced pose.
            const Vec3 p = st.hasMovePosition ? st.movePosition : st.syncedPosition;
            const Quat r = st.hasMoveRotation ? st.moveRotation : st.syncedRotation;
            rb->setWorldTransform(toBt(p + r * st.centre, r));
            if (b->isKinematic()) {
                // Bullet gives the body the velocity from its last pose to this one.
                st.kinematicMoved = true;
            } else {
                // A dynamic body is teleported, so its interpolation pose follows at once. For a
                // kinematic body it is left behind on purpose, as Bullet takes the velocity from
                // the difference between the two.
                rb->setInterpolationWorldTransform(rb->getWorldTransform());
                rb->activate(true);
            }
            dynamics.updateSingleAabb(rb);
            st.syncedPosition = p;
            st.syncedRotation = r;
            st.movePosition = p;
            st.moveRotation = r;
            st.hasMovePosition = st.hasMoveRotation = false;
        }
        if (!b->isKinematic() && st.angularAcceleration != Vec3(0)) {
            // Acceleration becomes a change of speed: 10 rad/s² over 0.02 s adds 0.2 rad/s. The
            // angular factor cancels it on axes where the factor is 0.
            rb->setAngularVelocity(rb->getAngularVelocity() +
                                   toBt(st.angularAcceleration * dt) * rb->getAngularFactor());
            rb->activate(true);
        }
        // Used up by one step, so a lasting acceleration has to be requested again for the next.
        st.angularAcceleration = Vec3(0);
        // Read before Bullet steps, so collisions of the coming step have not yet altered it.
        st.preStepVelocity = fromBt(rb->getLinearVelocity());
    }
}

void PhysicsWorld::Impl::writeToTransforms() {
    for (RigidBody* b : bodies) {
        auto& st = b->state();
        btRigidBody* rb = st.body.get();
        if (!rb || !st.inWorld) continue;
        Transform& t = b->transform();
        if (b->isKinematic()) {
            if (!st.kinematicMoved) continue;
            st.kinematicMoved = false;
            // The requested pose is written, not Bullet's copy, so no conversion error creeps in.
            // Recording it as synced lets moved() recognise it at the next sync.
            t.setPositionAndRotation(st.movePosition, st.moveRotation);
            st.syncedPosition = st.movePosition;
            st.syncedRotation = st.moveRotation;
            continue;
        }
        // A sleeping body has not moved; leaving its transform alone avoids a new stamp.
        if (!rb->isActive()) continue;
        const btTransform& wt = rb->getWorldTransform();
        const Quat r = fromBt(wt.getRotation());
        // Undoes the centre-of-mass offset used when the pose was set: with centre (0, 1, 0), no
        // rotation and Bullet's origin at (5, 3, 0), the transform goes to (5, 2, 0).
        const Vec3 p = fromBt(wt.getOrigin()) - r * st.centre;
        t.setPositionAndRotation(p, r);
        st.syncedPosition = p;
        st.syncedRotation = r;
        // Its own write is no move by hand.
        st.syncedStamp = Transform::latestStamp();
    }
}

// Wakes dynamic bodies whose boxes touch the given one, widened by 0.05 on each side so that
// neighbours resting against it are included. The callback returns true to keep the search going.
void PhysicsWorld::Impl::wakeAround(const btVector3& min, const btVector3& max) {
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (btRigidBody* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject())
                rb->activate(true);
            return true;
        }
    } waker;
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(min - margin, max + margin, waker);
}

// ---- PhysicsWorld ----

namespace {
std::unique_ptr<PhysicsWorld::Impl> makeImpl(World& world) {
    // Before the first Bullet object, so Bullet's memory comes from the pool from the start.
    installBulletPool();
    return std::make_unique<PhysicsWorld::Impl>(world);
}
}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : mImpl(makeImpl(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::simulate(World&, float fixedStep) {
    Impl& m = *mImpl;
    if (!(fixedStep > 0)) return;
    if (fixedStep != m.step) {
        // Stored before the loop because refreshDamping() reads it.
        m.step = fixedStep;
        for (RigidBody* b : m.bodies)
            m.refreshDamping(*b);
    }
    m.syncFromTransforms();
    m.flush();
    m.applyPending(fixedStep);
    // With zero substeps Bullet advances once by exactly fixedStep instead of collecting time and
    // splitting it itself.
    m.dynamics.stepSimulation(fixedStep, 0);
    ++m.steps;
    m.writeToTransforms();
    m.contacts.update(m.dispatcher);
    // Dispatched last, so contact handlers find transforms already at their poses after the step.
    m.contacts.dispatch();
}

// Lets queries see transforms moved since the last step without advancing the simulation.
void PhysicsWorld::syncTransforms() {
    mImpl->syncFromTransforms();
    mImpl->flush();
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(mImpl->dynamics.getGravity());
}

void PhysicsWorld::setGravity(const Vec3& g) {
    Impl& m = *mImpl;
    m.dynamics.setGravity(toBt(g));
    for (RigidBody* b : m.bodies)
        if (b->state().body && b->useGravity()) b->state().body->activate(true);
}

void PhysicsWorld::setIgnoreLayerCollision(int a, int b, bool ignore) {
    Impl& m = *mImpl;
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        m.world.log().warn("Physics: layers run 0..31, refused ignore of {} and {}", a, b);
        return;
    }
    const std::uint32_t before = m.layers[a];
    if (ignore) {
        // Ignoring layers 3 and 5 clears bit 5 in row 3 and bit 3 in row 5. The matrix stays
        // symmetric, so comparing row a alone shows whether anything changed.
        m.layers[a] &= ~(1u << b);
        m.layers[b] &= ~(1u << a);
    } else {
        m.layers[a] |= 1u << b;
        m.layers[b] |= 1u << a;
    }
    if (m.layers[a] == before) return;
    // Pairs are filtered when they form: rebuild the proxies of both layers.
    m.contacts.worldChanging();
    btCollisionObjectArray& objects = m.dynamics.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        if (o->getUserIndex() == a || o->getUserIndex() == b) {
            m.dynamics.refreshBroadphaseProxy(o);
            // Sleeping bodies are woken because what held them up may no longer collide with them.
            o->activate();
        }
    }
}

bool PhysicsWorld::ignoresLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    // A set bit means the layers collide, so the answer is its inverse. Layers outside 0..31 count
    // as not ignored, in line with the pair filter.
    return ((mImpl->layers[a] >> b) & 1u) == 0;
}

bool PhysicsWorld::queriesHitTriggers() const {
    return mImpl->queriesHitTriggers;
}
void PhysicsWorld::setQueriesHitTriggers(bool hit) {
    mImpl->queriesHitTriggers = hit;
}

std::size_t PhysicsWorld::colliderCount() const {
    return mImpl->colliders.size();
}
std::size_t PhysicsWorld::bodyCount() const {
    return mImpl->bodies.size();
}
std::uint64_t PhysicsWorld::stepCount() const {
    return mImpl->steps;
}

}  // namespace engine::physics
