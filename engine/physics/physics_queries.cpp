// Ray casts, sphere casts and sphere overlaps against the physics world. Each query first
// builds pending changes, so it sees colliders added or changed this frame.

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine::physics {

using detail::fromBt;
using detail::ObjectOwner;
using detail::ownerOf;
using detail::toBt;

namespace {

// The layer and trigger rule shared by the four callbacks below, applied in two passes. The object
// form of accepts() is a coarse test while Bullet gathers candidates. Once a hit is reported, the
// exact collider is looked up and tested again, because one Bullet object can stand for several
// colliders that differ in layer or trigger flag.
struct Filter {
    int mask;
    bool triggers;

    bool accepts(const Collider& c) const {
        if (c.isTrigger() && !triggers) return false;
        const int layer = c.gameObject().layer();
        // Bit n of the mask stands for layer n: with mask 0x20, layer 5 shifts to 1 and passes,
        // while layer 4 shifts to 2, whose lowest bit is 0, and fails. The range test has to come
        // first, since shifting by a negative count or by 32 and more is undefined. A layer
        // outside 0..31 is refused even by a mask of all ones.
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u);
    }
    // A first look from the broadphase; the parts of a compound are checked one by one.
    bool accepts(const btCollisionObject* o) const {
        const ObjectOwner* w = ownerOf(o);
        if (!w) return false;
        if (w->parts) return true;
        return w->collider && accepts(*w->collider);
    }
    // Finds which collider of the object was hit. Bullet puts the child number of a compound into
    // m_triangleIndex, and a plain convex shape brings no shape info, so -1 is passed instead.
    // Null means there is no owner, no collider or one the filter refuses; the callbacks then
    // ignore the hit.
    Collider* part(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) const {
        const ObjectOwner* w = ownerOf(o);
        if (!w) return nullptr;
        Collider* c = w->colliderAt(info ? info->m_triangleIndex : -1);
        return c && accepts(*c) ? c : nullptr;
    }
};

RaycastHit makeHit(Collider& c, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = fromBt(point);
    // A zero normal is passed on as it is, because normalizing it would divide by zero.
    h.normal = fromBt(normal.length2() > 0 ? normal.normalized() : normal);
    h.distance = distance;
    h.collider = &c;
    h.rigidbody = c.state().attached;
    h.gameObject = &c.gameObject();
    return h;
}

// Keeps the nearest accepted hit. The fraction runs from 0 at the start of the ray to 1 at its
// end, and each accepted hit lowers m_closestHitFraction, so Bullet can skip whatever lies farther
// away.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    Filter filter;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    explicit ClosestRay(Filter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        Collider* c = filter.part(r.m_collisionObject, r.m_localShapeInfo);
        // Returning the old fraction keeps a refused part from shortening the ray, so an accepted
        // collider behind it can still be found.
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // Bullet says through inWorld which space the normal is in. A local one is turned by the
        // object's rotation alone, as a direction must not pick up the object's position.
        normal = inWorld ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Collects hits along the whole ray. Unlike ClosestRay it leaves m_closestHitFraction untouched,
// so a near hit does not hide those behind it. The results go straight into the caller's vector,
// which must outlive the callback.
struct AllRay final : btCollisionWorld::RayResultCallback {
    Filter filter;
    std::vector<RaycastHit>& out;
    btVector3 from, to;
    float length;

    AllRay(Filter f, std::vector<RaycastHit>& o, const btVector3& a, const btVector3& b, float len)
        : filter(f), out(o), from(a), to(b), length(len) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        Collider* c = filter.part(r.m_collisionObject, r.m_localShapeInfo);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const btVector3 n =
            inWorld ? r.m_hitNormalLocal
                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The fraction serves for both point and distance: on a ray of length 50, a hit at 0.3
        // lies 15 units from the start.
        const RaycastHit hit =
            makeHit(*c, from.lerp(to, r.m_hitFraction), n, r.m_hitFraction * length);
        // One hit per collider, its nearest (a mesh reports every triangle it crosses).
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const RaycastHit& h) { return h.collider == c; });
        if (same == out.end())
            out.push_back(hit);
        else if (hit.distance < same->distance)
            *same = hit;
        return m_closestHitFraction;
    }
};

// The sweep counterpart of ClosestRay. It also stores the contact point, because the fraction only
// tells how far the centre of the swept shape got, not where its surface touched.
struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    Filter filter;
    Collider* collider = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};

    explicit ClosestSweep(Filter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        Collider* c = filter.part(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        // Despite its name, Bullet fills m_hitPointLocal with a world position here, so it is
        // stored without a transform.
        point = r.m_hitPointLocal;
        normal = inWorld
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Turns the contact points Bullet finds between the probe and the world into a list of distinct
// colliders.
struct Overlap final : btCollisionWorld::ContactResultCallback {
    Filter filter;
    const btCollisionObject* probe;
    std::vector<Collider*>& out;

    Overlap(Filter f, const btCollisionObject* p, std::vector<Collider*>& o)
        : filter(f), probe(p), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may also report points that are still a small gap apart. A positive distance is
        // such a gap; zero, just touching, counts as overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe can be on either side of the pair, so the other side is picked by comparing
        // with it. For a child of a compound, m_index of that wrapper is the child number.
        const btCollisionObjectWrapper* w = w0->getCollisionObject() == probe ? w1 : w0;
        const ObjectOwner* o = ownerOf(w->getCollisionObject());
        if (!o) return 0;
        Collider* c = o->colliderAt(w->m_index);
        // One collider can yield several contact points, hence the search before adding.
        if (c && filter.accepts(*c) && std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
        return 0;
    }
};

// A usable direction and length, or false for a zero direction or a non-positive length.
bool prepare(const Vec3& direction, float& maxDistance, Vec3& unit) {
    // The comparisons are negated so that NaN fails them too. On success maxDistance is capped in
    // place, so an infinite reach becomes kMaxQueryDistance. Direction (0, 0, 2) becomes (0, 0,
    // 1), which keeps distances in world units whatever the length of the direction.
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    unit = direction / len;
    maxDistance = std::min(maxDistance, PhysicsWorld::kMaxQueryDistance);
    return true;
}

}  // namespace

// The query's own choice comes first; the world's setting is consulted only for UseGlobal.
static Filter makeFilter(const PhysicsWorld::Impl& m, int mask, QueryTriggers t) {
    const bool hit =
        t == QueryTriggers::Collide || (t == QueryTriggers::UseGlobal && m.queriesHitTriggers);
    return Filter{mask, hit};
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                                float maxDistance, int layerMask,
                                                QueryTriggers triggers) {
    Vec3 unit;
    if (!prepare(direction, maxDistance, unit)) return std::nullopt;
    Impl& m = *mImpl;
    // Queries call flush() alone. Transforms moved since the last step are picked up by
    // syncFromTransforms(), which simulate() and syncTransforms() run.
    m.flush();
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + unit * maxDistance);
    ClosestRay cb(makeFilter(m, layerMask, triggers));
    m.dynamics.rayTest(from, to, cb);
    if (!cb.collider) return std::nullopt;
    // With maxDistance 100 and a closest fraction of 0.25, the hit is reported at distance 25.
    return makeHit(*cb.collider, from.lerp(to, cb.m_closestHitFraction), cb.normal,
                   cb.m_closestHitFraction * maxDistance);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, int layerMask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    raycastAll(origin, direction, maxDistance, out, layerMask, triggers);
    return out;
}

std::size_t PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     std::vector<RaycastHit>& out, int layerMask,
                                     QueryTriggers triggers) {
    // Cleared before the input is checked, so a refused query leaves an empty list and not the
    // results of an earlier one. Passing the same vector again reuses its storage.
    out.clear();
    Vec3 unit;
    if (!prepare(direction, maxDistance, unit)) return 0;
    Impl& m = *mImpl;
    m.flush();
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + unit * maxDistance);
    AllRay cb(makeFilter(m, layerMask, triggers), out, from, to, maxDistance);
    m.dynamics.rayTest(from, to, cb);
    // Bullet reports hits in no useful order. Equal distances are settled by collider id, so the
    // order of the result does not depend on the broadphase.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance ||
               (a.distance == b.distance && a.collider->id() < b.collider->id());
    });
    return out.size();
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius,
                                                   const Vec3& direction, float maxDistance,
                                                   int layerMask, QueryTriggers triggers) {
    Vec3 unit;
    if (!prepare(direction, maxDistance, unit) || !(radius > 0)) return std::nullopt;
    Impl& m = *mImpl;
    m.flush();
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + unit * maxDistance));
    ClosestSweep cb(makeFilter(m, layerMask, triggers));
    m.dynamics.convexSweepTest(&sphere, from, to, cb, 0);
    if (!cb.collider) return std::nullopt;
    // The distance is how far the centre travels: a sphere of radius 1 cast over 20 units at a
    // wall 10 away stops at fraction 0.45, so distance is 9 while the point lies on the wall.
    return makeHit(*cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * maxDistance);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& centre, float radius, int layerMask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    overlapSphere(centre, radius, out, layerMask, triggers);
    return out;
}

std::size_t PhysicsWorld::overlapSphere(const Vec3& centre, float radius,
                                        std::vector<Collider*>& out, int layerMask,
                                        QueryTriggers triggers) {
    out.clear();
    if (!(radius > 0)) return 0;
    Impl& m = *mImpl;
    m.flush();
    // The probe and its shape belong to Impl and are reused by each call, so two overlap queries
    // must not run at the same time. Radius and pose have to be set before contactTest(), which
    // derives the search box from them.
    m.probeShape.setUnscaledRadius(radius);
    m.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    Overlap cb(makeFilter(m, layerMask, triggers), &m.probe, out);
    m.dynamics.contactTest(&m.probe, cb);
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
    return out.size();
}

}  // namespace engine::physics
