// Registration of colliders and bodies, and building their Bullet objects. Changes are
// gathered as dirty marks and built in one flush before the next step or query, so a
// component set up over several calls is built once, with its final settings.

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine::physics {

using detail::fromBt;
using detail::toBt;

namespace {

template <class T>
void eraseValue(std::vector<T*>& v, T* x) {
    // Keeps the order of the remaining entries and does nothing when x is absent.
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Volume of the shape's bounding box, a rough weight and not the true volume: a sphere of radius
// 0.5 counts as 1, like a unit cube. The floor keeps flat or empty shapes above zero, so
// centreOfMass() can divide by the sum.
float shapeVolume(const btCollisionShape& s) {
    btVector3 min, max;
    s.getAabb(btTransform::getIdentity(), min, max);
    const btVector3 d = max - min;
    return std::max(d.x() * d.y() * d.z(), 1e-9f);
}

// A null body means a static collider, which may carry the exact mesh. A trigger stays concave
// even under a dynamic body, because rebuildCollider() gives it an object of its own instead of
// making it a part.
bool needsConvexMesh(const MeshCollider& m, const RigidBody* body) {
    return m.convex() || (body && !body->isKinematic() && !m.isTrigger());
}

}  // namespace

// ---- registration ----

void PhysicsWorld::Impl::addCollider(Collider& c) {
    auto& st = c.state();
    if (st.registered) return;
    st.registered = true;
    colliders.push_back(&c);
    markDirty(c);
}

// Contacts are forgotten first, while the links to the body are still in place; queued exits are
// delivered last, when the collider has left the lists and the world, so hooks meet finished
// state.
void PhysicsWorld::Impl::removeCollider(Collider& c, bool report) {
    auto& st = c.state();
    if (!st.registered) return;
    if (report)
        contacts.forget(c);
    else
        contacts.drop(c);
    st.registered = false;
    eraseValue(colliders, &c);
    if (st.dirty) {
        eraseValue(dirtyColliders, &c);
        st.dirty = false;
    }
    // The body's Bullet shape may point at this part's shape until the next flush rebuilds the
    // body, so the shape is parked in the retired list. Marking it dirty makes a later
    // registration build a new one.
    if (st.part) {
        leavePart(c);
        retireShape(c);
        st.shapeDirty = true;
    }
    removeObject(c);
    st.attached = nullptr;
    st.owner.body = nullptr;
    if (report) contacts.dispatch();
}

void PhysicsWorld::Impl::addBody(RigidBody& b) {
    auto& st = b.state();
    if (st.registered) return;
    st.registered = true;
    bodies.push_back(&b);
    markDirty(b);
    // Colliders on the body's object and below may now move with it.
    for (Collider* c : colliders)
        if (c->transform().isChildOf(b.transform())) markDirty(*c);
}

void PhysicsWorld::Impl::removeBody(RigidBody& b, bool) {
    auto& st = b.state();
    if (!st.registered) return;
    // Cleared first so that bodyFor() no longer finds this body: when the colliders marked below
    // are rebuilt, they join the next registered body above them or become static.
    st.registered = false;
    eraseValue(bodies, &b);
    if (st.dirty) {
        eraseValue(dirtyBodies, &b);
        st.dirty = false;
    }
    // The links are cut by hand because leavePart() would erase from st.parts while this loop
    // walks it.
    for (Collider* c : st.parts) {
        auto& cs = c->state();
        cs.part = false;
        cs.childIndex = -1;
        cs.attached = nullptr;
        markDirty(*c);
    }
    st.parts.clear();
    // Catches triggers that follow the body: they are attached to it without being listed in
    // st.parts.
    for (Collider* c : colliders)
        if (c->state().attached == &b) {
            c->state().attached = nullptr;
            markDirty(*c);
        }
    // The Bullet body leaves the world but stays in the state, so registering again reuses it. Its
    // box is read before removal, then used to wake what was near it.
    if (st.body && st.inWorld) {
        contacts.worldChanging();
        btVector3 min, max;
        st.body->getAabb(min, max);
        dynamics.removeRigidBody(st.body.get());
        st.inWorld = false;
        wakeAround(min, max);
    }
}

void PhysicsWorld::Impl::markDirty(Collider& c) {
    auto& st = c.state();
    // The flag also means "already in the list", so repeated marks before a flush leave a single
    // entry.
    if (!st.registered || st.dirty) return;
    st.dirty = true;
    dirtyColliders.push_back(&c);
}

void PhysicsWorld::Impl::markDirty(RigidBody& b) {
    auto& st = b.state();
    if (!st.registered || st.dirty) return;
    st.dirty = true;
    dirtyBodies.push_back(&b);
}

// Colliders go before bodies because rebuildCollider() settles which parts a body has and marks
// that body for the second loop. With nothing marked it returns early, and what the contact
// tracker learnt stays valid.
void PhysicsWorld::Impl::flush() {
    if (dirtyColliders.empty() && dirtyBodies.empty()) return;
    contacts.structureChanged();
    // Walking by index and clearing the flag before the rebuild lets a mark made during the loop
    // be appended and handled in the same pass, even if the vector reallocates.
    for (std::size_t i = 0; i < dirtyColliders.size(); ++i) {
        Collider* c = dirtyColliders[i];
        c->state().dirty = false;
        rebuildCollider(*c);
    }
    dirtyColliders.clear();
    for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
        RigidBody* b = dirtyBodies[i];
        b->state().dirty = false;
        rebuildBody(*b);
    }
    dirtyBodies.clear();
    // Retired shapes must live until here, because Bullet objects and compounds pointed at them
    // until the loops above gave them replacements. Mesh shapes refer to their arrays, so the
    // shapes go first.
    retiredShapes.clear();
    retiredMeshes.clear();
    retiredCompounds.clear();
}

// Searches from the collider's own object up to the root, so the nearest registered body wins;
// unregistered ones are passed over. Null means the collider is static.
RigidBody* PhysicsWorld::Impl::bodyFor(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject().components())
            if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->state().registered)
                return b;
    return nullptr;
}

// ---- colliders ----

void PhysicsWorld::Impl::retireShape(Collider& c) {
    auto& st = c.state();
    if (st.shape) retiredShapes.push_back(std::move(st.shape));
    if (st.meshArrays) retiredMeshes.push_back(std::move(st.meshArrays));
}

// Sizes use the absolute scale, so a mirrored object gets positive extents, while builtScale keeps
// the sign for later comparison. The body matters just for choosing between hull and exact mesh.
void PhysicsWorld::Impl::buildShape(Collider& c, const Vec3& scale, const RigidBody* body) {
    auto& st = c.state();
    retireShape(c);
    const ShapeDesc d = c.shapeDesc();
    const Vec3 s = glm::abs(scale);
    const float smallest = 1e-4f;
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            // Size (2, 0.02, 2) at scale 1 gives half extents (1, 0.01, 1) and a margin of 0.002;
            // a unit cube reaches the cap of 0.04.
            const Vec3 half = glm::max(d.size * s * 0.5f, Vec3(smallest));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet keeps the outer size when the margin changes; thin boxes need a thin one.
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            st.shape = std::move(box);
            break;
        }
        case ShapeDesc::Kind::Sphere:
            // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 2,
            // 3) becomes 1.5.
            st.shape = std::make_unique<btSphereShape>(
                std::max(d.radius * std::max({s.x, s.y, s.z}), smallest));
            break;
        case ShapeDesc::Kind::Capsule: {
            // The described height includes both caps, while Bullet wants the cylinder between
            // them. Along y, radius 0.5 and height 2 give a cylinder of 1; doubling the x scale
            // makes the radius 1 and the cylinder 0, which leaves a sphere.
            const int a = std::clamp(d.axis, 0, 2);
            const float radial = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
            const float r = std::max(d.radius * radial, smallest);
            const float cylinder = std::max(d.height * s[a] - 2.0f * r, 0.0f);
            if (a == 0)
                st.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (a == 2)
                st.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else
                st.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case ShapeDesc::Kind::Mesh: {
            const MeshCollider& m = *d.mesh;
            st.builtMeshRevision = m.revision();
            st.builtConvexMesh = needsConvexMesh(m, body);
            // Without triangles there may be no vertices either, and the branches below read
            // vertices()[0]. With a triangle present, the checks in setMesh() guarantee at least
            // one vertex.
            if (m.triangleCount() == 0) {
                st.shape = std::make_unique<btEmptyShape>();
            } else if (st.builtConvexMesh) {
                auto hull = std::make_unique<btConvexHullShape>(
                    &m.vertices()[0].x, static_cast<int>(m.vertices().size()),
                    static_cast<int>(sizeof(Vec3)));
                hull->setLocalScaling(toBt(s));
                st.shape = std::move(hull);
                if (!m.convex())
                    world.log().warn(
                        "MeshCollider on '{}': a dynamic body cannot carry a concave mesh, "
                        "its convex hull is used",
                        c.gameObject().name());
            } else {
                // Bullet reads the triangles in place, through pointers into the collider's own
                // vectors. The shape refers to this array object in turn, so the two are kept side
                // by side and retired together.
                st.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(m.triangleCount()),
                    reinterpret_cast<int*>(const_cast<std::uint32_t*>(m.indices().data())),
                    static_cast<int>(3 * sizeof(std::uint32_t)),
                    static_cast<int>(m.vertices().size()),
                    const_cast<btScalar*>(&m.vertices()[0].x), static_cast<int>(sizeof(Vec3)));
                auto mesh = std::make_unique<btBvhTriangleMeshShape>(st.meshArrays.get(), true);
                if (s != Vec3(1)) mesh->setLocalScaling(toBt(s));
                st.shape = std::move(mesh);
            }
            break;
        }
    }
    st.builtScale = scale;
    st.shapeDirty = false;
}

void PhysicsWorld::Impl::rebuildCollider(Collider& c) {
    auto& st = c.state();
    const Vec3 scale = c.transform().lossyScale();
    st.syncedParent = c.transform().parent();
    RigidBody* body = bodyFor(c);
    // The old shape is reused unless its inputs changed. For a mesh that includes the body:
    // switching it between kinematic and dynamic can swap the exact mesh for the hull with no
    // change to the collider.
    bool rebuild = st.shapeDirty || !st.shape || scale != st.builtScale;
    if (auto* m = dynamic_cast<const MeshCollider*>(&c))
        rebuild = rebuild || m->revision() != st.builtMeshRevision ||
                  needsConvexMesh(*m, body) != st.builtConvexMesh;
    if (rebuild) buildShape(c, scale, body);
    // A solid collider under a body becomes a part of the body's shape and has no object in the
    // world. Triggers and solids without a body get their own collision object.
    if (body && !c.isTrigger()) {
        removeObject(c);
        // Must run before st.attached is overwritten, since leavePart() finds the old body through
        // it.
        if (st.part && st.attached != body) leavePart(c);
        if (!st.part) {
            body->state().parts.push_back(&c);
            st.part = true;
        }
        st.attached = body;
        st.owner.body = body;
        // Needed even for an existing part, whose shape or place on the body may have changed.
        markDirty(*body);
    } else {
        if (st.part) leavePart(c);
        st.attached = body;
        placeObject(c);
    }
}

// Leaves st.attached alone, so the caller must set or clear it afterwards.
void PhysicsWorld::Impl::leavePart(Collider& c) {
    auto& st = c.state();
    if (st.attached) {
        eraseValue(st.attached->state().parts, &c);
        markDirty(*st.attached);
    }
    st.part = false;
    st.childIndex = -1;
}

void PhysicsWorld::Impl::placeObject(Collider& c) {
    auto& st = c.state();
    if (!st.object) {
        st.object = std::make_unique<btCollisionObject>();
        st.object->setUserPointer(&st.owner);
    }
    btCollisionObject* o = st.object.get();
    contacts.worldChanging();
    // Taken out before its shape and flags change, so that adding it again makes a fresh
    // broadphase entry with the new bounds.
    if (st.objectInWorld) {
        dynamics.removeCollisionObject(o);
        st.objectInWorld = false;
    }
    st.owner.collider = &c;
    st.owner.body = st.attached;
    st.owner.parts = nullptr;
    o->setCollisionShape(st.shape.get());
    int flags =
        st.attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Triggers push nothing, so their contacts need no material.
    flags |= c.isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE
                           : btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    o->setCollisionFlags(flags);
    o->setWorldTransform(shapePose(c));
    o->setInterpolationWorldTransform(o->getWorldTransform());
    st.syncedLayer = layerOf(c);
    o->setUserIndex(st.syncedLayer);
    o->setUserIndex2((c.isTrigger() ? detail::kTrigger : 0) | (st.attached ? detail::kHasBody : 0));
    st.syncedPosition = c.transform().position();
    st.syncedRotation = c.transform().rotation();
    dynamics.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    st.objectInWorld = true;
    // Static solids sleep like Bullet's own static bodies; triggers stay awake so they see
    // sleeping bodies, and a trigger carried by a body is moved every step.
    if (st.attached)
        o->forceActivationState(DISABLE_DEACTIVATION);
    else if (c.isTrigger())
        o->forceActivationState(ACTIVE_TAG);
    else
        o->forceActivationState(ISLAND_SLEEPING);
    // The box comes from the broadphase entry, which exists once the object has been added.
    btVector3 min, max;
    dynamics.getBroadphase()->getAabb(o->getBroadphaseHandle(), min, max);
    wakeAround(min, max);
}

void PhysicsWorld::Impl::removeObject(Collider& c) {
    auto& st = c.state();
    if (!st.object || !st.objectInWorld) return;
    contacts.worldChanging();
    // Read before removal, which destroys the broadphase entry.
    btVector3 min, max;
    dynamics.getBroadphase()->getAabb(st.object->getBroadphaseHandle(), min, max);
    dynamics.removeCollisionObject(st.object.get());
    st.objectInWorld = false;
    if (!c.isTrigger()) wakeAround(min, max);
}

// ---- bodies ----

namespace {

// A part's shape centre relative to its body's object, in the object's axes.
Vec3 partCentre(const Collider& c) {
    const auto& cs = c.state();
    return cs.partPosition + cs.partRotation * (c.centre() * c.transform().lossyScale());
}

}  // namespace

void PhysicsWorld::Impl::placeParts(RigidBody& b) {
    auto& st = b.state();
    const Transform& t = b.transform();
    const Vec3 objectPosition = t.position();
    const Quat inverse = glm::inverse(t.rotation());
    // Sorting by id makes the order independent of when colliders were rebuilt. bodyShape() adds
    // children in this same order, so childIndex is also the child's index in the compound.
    std::sort(st.parts.begin(), st.parts.end(),
              [](const Collider* x, const Collider* y) { return x->id() < y->id(); });
    for (std::size_t i = 0; i < st.parts.size(); ++i) {
        Collider& c = *st.parts[i];
        auto& cs = c.state();
        cs.childIndex = static_cast<int>(i);
        // Exact values avoid the rounding of inverse * rotation.
        if (&c.gameObject() == &b.gameObject()) {
            cs.partPosition = Vec3(0);
            cs.partRotation = Quat(1, 0, 0, 0);
        } else {
            // The offset is in world units and already includes the scale. For a body turned 90
            // degrees about y, a collider 2 units away along world -z gets the part position (2,
            // 0, 0).
            cs.partPosition = inverse * (c.transform().position() - objectPosition);
            cs.partRotation = inverse * c.transform().rotation();
        }
    }
}

// Relative to the body's object, in its axes. Two parts with weights 1 and 3 at x = 0 and x = 4
// give 12 / 4 = 3. Needs placeParts() to have run and the parts' shapes to be built.
Vec3 PhysicsWorld::Impl::centreOfMass(const RigidBody& b) const {
    const auto& st = b.state();
    if (b.mCustomCentre) return b.mCentreOfMass * b.transform().lossyScale();
    if (st.parts.empty()) return Vec3(0);
    // The parts' centres weighted by their volumes.
    Vec3 sum(0);
    float weight = 0;
    for (const Collider* c : st.parts) {
        const float w = shapeVolume(*c->state().shape);
        sum += partCentre(*c) * w;
        weight += w;
    }
    return sum / weight;
}

// Bullet takes a body's origin as its centre of mass, so children are shifted by -st.centre. The
// owner record names the single collider when its shape is used directly, or the part list when a
// compound was made; for an empty body both are null. A new compound is handed to the caller,
// which must keep it alive.
btCollisionShape* PhysicsWorld::Impl::bodyShape(RigidBody& b,
                                                std::unique_ptr<btCompoundShape>& compound) {
    auto& st = b.state();
    // One part on the body's own object, centred on the centre of mass, is used as it is.
    const bool direct = st.parts.size() == 1 && &st.parts[0]->gameObject() == &b.gameObject() &&
                        glm::length(partCentre(*st.parts[0]) - st.centre) < 1e-6f;
    btCollisionShape* shape = nullptr;
    if (st.parts.empty()) {
        if (!st.empty) st.empty = std::make_unique<btEmptyShape>();
        shape = st.empty.get();
    } else if (direct) {
        shape = st.parts[0]->state().shape.get();
    } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(st.parts.size()));
        for (Collider* c : st.parts)
            compound->addChildShape(toBt(partCentre(*c) - st.centre, c->state().partRotation),
                                    c->state().shape.get());
        shape = compound.get();
    }
    st.owner.body = &b;
    st.owner.collider = direct ? st.parts[0] : nullptr;
    st.owner.parts = compound ? &st.parts : nullptr;
    return shape;
}

// Hands over pushes stored in the state. A kinematic body discards them. Sleep is set after the
// pushes, and without a sleep request the body is woken.
void PhysicsWorld::Impl::applyPendingPushes(RigidBody& b) {
    auto& st = b.state();
    btRigidBody* rb = st.body.get();
    if (!b.isKinematic()) {
        if (st.pendingForce != Vec3(0)) rb->applyCentralForce(toBt(st.pendingForce));
        if (st.pendingImpulse != Vec3(0)) rb->applyCentralImpulse(toBt(st.pendingImpulse));
        if (st.pendingTorque != Vec3(0)) rb->applyTorque(toBt(st.pendingTorque));
        if (st.pendingTorqueImpulse != Vec3(0))
            rb->applyTorqueImpulse(toBt(st.pendingTorqueImpulse));
        if (st.wantsSleep)
            rb->setActivationState(ISLAND_SLEEPING);
        else
            rb->activate(true);
    }
    st.pendingForce = st.pendingImpulse = st.pendingTorque = st.pendingTorqueImpulse = Vec3(0);
    st.wantsSleep = false;
}

void PhysicsWorld::Impl::rebuildBody(RigidBody& b) {
    auto& st = b.state();
    const Transform& t = b.transform();
    const Vec3 objectPosition = t.position();
    const Quat objectRotation = t.rotation();
    placeParts(b);
    st.centre = centreOfMass(b);
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = bodyShape(b, compound);

    // The stored velocities seed a new Bullet body; an existing one keeps its own through the
    // rebuild.
    if (!st.body) {
        btRigidBody::btRigidBodyConstructionInfo info(b.mass(), nullptr, shape);
        st.body = std::make_unique<btRigidBody>(info);
        st.body->setUserPointer(&st.owner);
        st.body->setLinearVelocity(toBt(st.velocity));
        st.body->setAngularVelocity(toBt(st.angularVelocity));
    } else {
        contacts.worldChanging();
        if (st.inWorld) {
            dynamics.removeRigidBody(st.body.get());
            st.inWorld = false;
        }
        st.body->setCollisionShape(shape);
    }
    // Retired after setCollisionShape(), so the body is not left pointing at a freed compound.
    if (st.compound) retiredCompounds.push_back(std::move(st.compound));
    st.compound = std::move(compound);

    btRigidBody* rb = st.body.get();
    // The Bullet body sits at the centre of mass, not at the object: an unrotated object at y = 1
    // with centre y = 0.5 puts it at 1.5.
    rb->setWorldTransform(toBt(objectPosition + objectRotation * st.centre, objectRotation));
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    st.syncedPosition = objectPosition;
    st.syncedRotation = objectRotation;
    st.syncedLayer = b.gameObject().layer();
    rb->setUserIndex(st.syncedLayer);
    // Mass and flags are set before adding, because Bullet sorts bodies into static and moving by
    // them. Motion settings follow, because adding can overwrite the body's gravity.
    applyMassProperties(b);
    dynamics.addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    st.inWorld = true;
    applyMotionSettings(b);
    applyPendingPushes(b);
}

void PhysicsWorld::Impl::applyMassProperties(RigidBody& b) {
    auto& st = b.state();
    btRigidBody* rb = st.body.get();
    int flags = rb->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.isKinematic()) {
        // Zero mass makes Bullet flag the body as static, so the flags are written afterwards to
        // leave it kinematic.
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (!st.builtKinematic) {
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        }
        rb->forceActivationState(DISABLE_DEACTIVATION);
        rb->setUserIndex2(detail::kHasBody);
    } else {
        btVector3 inertia(0, 0, 0);
        rb->getCollisionShape()->calculateLocalInertia(b.mass(), inertia);
        rb->setMassProps(b.mass(), inertia);
        rb->setCollisionFlags(flags);
        // Velocity from the kinematic phase is dropped. The state is forced because Bullet's plain
        // setter does not replace DISABLE_DEACTIVATION.
        if (st.builtKinematic) {
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            rb->forceActivationState(ACTIVE_TAG);
        }
        rb->setUserIndex2(detail::kHasBody | detail::kDynamic);
    }
    // setMassProps() changes the local inertia; this carries it into world axes using the current
    // rotation.
    rb->updateInertiaTensor();
    st.builtKinematic = b.isKinematic();
}

// Does nothing before the Bullet body exists; rebuildBody() applies the settings once it does.
void PhysicsWorld::Impl::applyMotionSettings(RigidBody& b) {
    btRigidBody* rb = b.state().body.get();
    if (!rb) return;
    const Freeze f = b.constraints();
    rb->setLinearFactor(btVector3(any(f, Freeze::PositionX) ? 0.0f : 1.0f,
                                  any(f, Freeze::PositionY) ? 0.0f : 1.0f,
                                  any(f, Freeze::PositionZ) ? 0.0f : 1.0f));
    rb->setAngularFactor(btVector3(any(f, Freeze::RotationX) ? 0.0f : 1.0f,
                                   any(f, Freeze::RotationY) ? 0.0f : 1.0f,
                                   any(f, Freeze::RotationZ) ? 0.0f : 1.0f));
    // Removes speed already present along axes that are now frozen.
    rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
    rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
    // The flag keeps later changes of the world's gravity from reaching this body. Bullet turns
    // the acceleration into a force using the mass, so the mass must be set earlier.
    if (b.useGravity()) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(dynamics.getGravity());
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    rb->setSleepingThresholds(b.sleepThreshold(), b.sleepThreshold());
    refreshDamping(b);
}

}  // namespace engine::physics
