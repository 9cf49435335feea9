#include "engine/physics/contact_tracker.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

namespace engine::physics {

using detail::fromBt;
using detail::ObjectOwner;
using detail::ownerOf;

namespace {

std::uint64_t pairKey(const Collider& a, const Collider& b) {
    return (static_cast<std::uint64_t>(a.id()) << 32) | b.id();
}

// The body a collider moves with (or a trigger follows), straight from its state: this is
// read while colliders come and go, so it must not build anything.
RigidBody* bodyOf(const Collider& c) {
    return c.state().attached;
}

// Our own physics components never take contact hooks; skipping them spares building the
// Collision for the many pairs nobody listens to. Type identities are compared by address:
// the program links statically, and a miss only means an empty hook gets called.
bool listens(const Component& c) {
    const std::type_info* t = &typeid(c);
    return t != &typeid(BoxCollider) && t != &typeid(RigidBody) && t != &typeid(SphereCollider) &&
           t != &typeid(CapsuleCollider) && t != &typeid(MeshCollider);
}

// Whether `c`'s hooks reach any component that may listen. Scanning components is the
// costly part of delivery, so the answer is kept until a component is added or removed
// anywhere, or the collider moves to another body.
bool anyListener(const Collider& c, const RigidBody* body) {
    auto& st = c.state();
    const std::uint64_t changes = GameObject::componentChanges();
    if (st.listenerChanges == changes && st.listenerBody == body) return st.hasListener;
    const GameObject& own = c.gameObject();
    const GameObject* carrier = body && &body->gameObject() != &own ? &body->gameObject() : nullptr;
    bool any = false;
    for (const GameObject* o : {&own, carrier}) {
        if (!o) continue;
        for (const auto& comp : o->components())
            if (comp && listens(*comp)) any = true;
    }
    st.listenerChanges = changes;
    st.listenerBody = body;
    st.hasListener = any;
    return any;
}

template <class Fn>
void forEachListener(GameObject& object, Fn&& fn) {
    const auto& components = object.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (object.destroyed()) return;
        Component* c = components[i].get();
        if (c && listens(*c) && c->isActiveAndEnabled()) fn(*c);
    }
}

}  // namespace

ContactTracker::ContactTracker() {
    // Room for a busy scene, so a running game seldom grows these.
    makeRoom(256);
    mScratch.reserve(16);
}

void ContactTracker::makeRoom(std::size_t manifolds) {
    // Each manifold gives at most one pair and one reference; a step queues at most the
    // exits of the last step's pairs and the enters or stays of this one's.
    if (mRefs.capacity() >= manifolds) return;
    const std::size_t room = std::max<std::size_t>(256, manifolds * 2);
    mPairs.reserve(room);
    mNext.reserve(room);
    mSorted.reserve(room);
    mKeyed.reserve(room);
    mOrderKeys.reserve(room);
    mOrder.reserve(room);
    mRefs.reserve(room);
    mEvents.reserve(room * 2);
    mMemos.reserve(room);
}

void ContactTracker::update(btDispatcher& dispatcher) {
    // All together and ahead of time, so the pair lists do not each grow on a later step.
    makeRoom(static_cast<std::size_t>(dispatcher.getNumManifolds()));
    // Whatever was learnt about colliders holds until the world or a component changes.
    const std::uint64_t components = GameObject::componentChanges();
    if (components != mSeenComponents || mStructure != mSeenStructure) {
        mSeenComponents = components;
        mSeenStructure = mStructure;
        ++mEpoch;
    }
    gather(dispatcher);
    sortPairs();
    compare();
}

void ContactTracker::gather(btDispatcher& dispatcher) {
    mNext.clear();
    mRefs.clear();
    mPoints.clear();
    const int manifolds = dispatcher.getNumManifolds();
    mMemos.resize(static_cast<std::size_t>(manifolds));
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        int j = 0;
        while (j < n && m->getContactPoint(j).getDistance() > kContactOffset)
            ++j;
        if (j == n) continue;
        // A manifold belongs to one pair of shapes, so its first touching point names the
        // pair (compound parts each get their own manifold).
        const btManifoldPoint& p = m->getContactPoint(j);
        Memo& memo = mMemos[static_cast<std::size_t>(i)];
        if (memo.epoch != mEpoch || memo.manifold != m || memo.body0 != m->getBody0() ||
            memo.body1 != m->getBody1() || memo.index0 != p.m_index0 || memo.index1 != p.m_index1)
            learn(memo, *m, p);
        if (!memo.a) continue;
        if (mNext.empty() || mNext.back().key != memo.key)
            mNext.push_back({memo.key, memo.a, memo.b, memo.bodyA, memo.bodyB,
                             static_cast<std::uint32_t>(mRefs.size()), 0, memo.trigger, false,
                             false, 0});
        if (memo.trigger) continue;
        mRefs.push_back({m, memo.swap});
        ++mNext.back().count;
    }
}

void ContactTracker::learn(Memo& memo, const btPersistentManifold& m, const btManifoldPoint& p) {
    memo = {};
    memo.epoch = mEpoch;
    memo.manifold = &m;
    memo.body0 = m.getBody0();
    memo.body1 = m.getBody1();
    memo.index0 = p.m_index0;
    memo.index1 = p.m_index1;
    const ObjectOwner* o0 = ownerOf(memo.body0);
    const ObjectOwner* o1 = ownerOf(memo.body1);
    if (!o0 || !o1) return;
    Collider* c0 = o0->colliderAt(p.m_index0);
    Collider* c1 = o1->colliderAt(p.m_index1);
    if (!c0 || !c1 || c0 == c1) return;
    memo.swap = c0->id() > c1->id();
    memo.a = memo.swap ? c1 : c0;
    memo.b = memo.swap ? c0 : c1;
    memo.key = pairKey(*memo.a, *memo.b);
    memo.trigger = memo.a->isTrigger() || memo.b->isTrigger();
    memo.bodyA = bodyOf(*memo.a);
    memo.bodyB = bodyOf(*memo.b);
}

void ContactTracker::sortPairs() {
    const std::size_t n = mNext.size();
    // Bullet keeps its manifolds in a steady order, so most steps gather the pairs in the
    // same order as the step before: then last step's sorting applies as it is.
    bool same = mOrderReusable && n == mOrderKeys.size();
    for (std::size_t i = 0; same && i < n; ++i)
        same = mNext[i].key == mOrderKeys[i];
    if (same) {
        mSorted.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            mSorted[mOrder[i]] = mNext[i];
        mNext.swap(mSorted);
        return;
    }
    mKeyed.resize(n);
    mOrderKeys.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        mKeyed[i] = {mNext[i].key, static_cast<std::uint32_t>(i)};
        mOrderKeys[i] = mNext[i].key;
    }
    std::sort(mKeyed.begin(), mKeyed.end());
    mOrder.resize(n);
    mSorted.resize(n);
    bool duplicates = false;
    for (std::size_t k = 0; k < n; ++k) {
        mOrder[mKeyed[k].second] = static_cast<std::uint32_t>(k);
        mSorted[k] = mNext[mKeyed[k].second];
        duplicates = duplicates || (k > 0 && mKeyed[k].first == mKeyed[k - 1].first);
    }
    mNext.swap(mSorted);
    mOrderReusable = !duplicates;
    if (duplicates) mergeDuplicates();
}

void ContactTracker::mergeDuplicates() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < mNext.size(); ++r) {
        if (w == 0 || mNext[w - 1].key != mNext[r].key) {
            mNext[w++] = mNext[r];
            continue;
        }
        // The same pair from another manifold: its manifolds must sit next to the first.
        Pair& kept = mNext[w - 1];
        const Pair& more = mNext[r];
        if (more.count == 0) continue;
        if (kept.first + kept.count != more.first) {
            const auto first = static_cast<std::uint32_t>(mRefs.size());
            mRefs.reserve(mRefs.size() + kept.count + more.count);
            for (std::uint32_t k = 0; k < kept.count; ++k)
                mRefs.push_back(mRefs[kept.first + k]);
            for (std::uint32_t k = 0; k < more.count; ++k)
                mRefs.push_back(mRefs[more.first + k]);
            kept.first = first;
        }
        kept.count += more.count;
    }
    mNext.resize(w);
}

void ContactTracker::compare() {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < mPairs.size() || j < mNext.size()) {
        if (j == mNext.size() || (i < mPairs.size() && mPairs[i].key < mNext[j].key)) {
            queue(Kind::Exit, mPairs[i++]);
        } else if (i == mPairs.size() || mNext[j].key < mPairs[i].key) {
            queue(Kind::Enter, mNext[j++]);
        } else {
            if (mPairs[i].trigger != mNext[j].trigger) {
                queue(Kind::Exit, mPairs[i]);
                queue(Kind::Enter, mNext[j]);
            } else {
                // Whether anyone hears the pair is known from the last step unless something
                // changed since.
                Pair& next = mNext[j];
                if (mPairs[i].heardAt == mEpoch) {
                    next.heardA = mPairs[i].heardA;
                    next.heardB = mPairs[i].heardB;
                    next.heardAt = mEpoch;
                }
                queue(Kind::Stay, next);
            }
            ++i;
            ++j;
        }
    }
    mPairs.swap(mNext);
}

void ContactTracker::queue(Kind kind, Pair& p) {
    const bool exit = kind == Kind::Exit;
    std::int8_t heardA = -1;
    std::int8_t heardB = -1;
    // Most touching pairs are bodies at rest on the ground that nobody listens to: their
    // stays would be delivered to no one.
    if (kind == Kind::Stay) {
        if (p.heardAt != mEpoch) {
            p.heardA = anyListener(*p.a, p.bodyA);
            p.heardB = anyListener(*p.b, p.bodyB);
            p.heardAt = mEpoch;
        }
        if (!p.heardA && !p.heardB) return;
        heardA = p.heardA;
        heardB = p.heardB;
    }
    // A pair found this step knows its bodies; one that is gone reads them as they are now,
    // since a body may have left since.
    RigidBody* bodyA = exit ? bodyOf(*p.a) : p.bodyA;
    RigidBody* bodyB = exit ? bodyOf(*p.b) : p.bodyB;
    mEvents.push_back({kind, p.trigger, false, exit, heardA, heardB, p.a, p.b, bodyA, bodyB,
                       exit ? 0 : p.first, exit ? 0 : p.count});
}

void ContactTracker::forget(const Collider& c) {
    ++mStructure;
    for (std::size_t i = mDispatching ? mCursor : 0; i < mEvents.size(); ++i) {
        Event& e = mEvents[i];
        if (e.kind != Kind::Exit && (e.a == &c || e.b == &c)) e.dropped = true;
    }
    std::size_t w = 0;
    for (std::size_t r = 0; r < mPairs.size(); ++r) {
        if (mPairs[r].a == &c || mPairs[r].b == &c)
            queue(Kind::Exit, mPairs[r]);
        else
            mPairs[w++] = mPairs[r];
    }
    mPairs.resize(w);
}

void ContactTracker::drop(const Collider& c) {
    ++mStructure;
    for (Event& e : mEvents)
        if (e.a == &c || e.b == &c) e.dropped = true;
    mPairs.erase(std::remove_if(mPairs.begin(), mPairs.end(),
                                [&](const Pair& p) { return p.a == &c || p.b == &c; }),
                 mPairs.end());
}

void ContactTracker::worldChanging() {
    ++mStructure;
    if (!mDispatching) return;
    for (std::size_t i = mCursor; i < mEvents.size(); ++i) {
        Event& e = mEvents[i];
        if (e.copied || e.trigger) continue;
        // Not into mScratch: a hook may be reading that right now.
        points(e, true, mCopy);
        e.first = static_cast<std::uint32_t>(mPoints.size());
        e.count = static_cast<std::uint32_t>(mCopy.size());
        mPoints.insert(mPoints.end(), mCopy.begin(), mCopy.end());
        e.copied = true;
    }
}

void ContactTracker::dispatch() {
    if (mDispatching) return;
    mDispatching = true;
    // Hooks may queue more events (exits of colliders they disable): index, never iterate.
    for (mCursor = 0; mCursor < mEvents.size(); ++mCursor) {
        if (mEvents[mCursor].dropped) continue;
        deliverSide(mCursor, true);
        deliverSide(mCursor, false);
    }
    mEvents.clear();
    mCursor = 0;
    mDispatching = false;
}

void ContactTracker::points(const Event& e, bool sideA, std::vector<ContactPoint>& out) {
    out.clear();
    const float sign = sideA ? 1.0f : -1.0f;
    if (e.copied) {
        for (std::uint32_t k = 0; k < e.count; ++k) {
            ContactPoint p = mPoints[e.first + k];
            p.normal *= sign;
            if (!sideA) std::swap(p.thisCollider, p.otherCollider);
            out.push_back(p);
        }
        return;
    }
    Collider* self = sideA ? e.a : e.b;
    Collider* other = sideA ? e.b : e.a;
    for (std::uint32_t r = 0; r < e.count; ++r) {
        const ManifoldRef& ref = mRefs[e.first + r];
        const btPersistentManifold* m = ref.manifold;
        const ObjectOwner* o0 = ownerOf(m->getBody0());
        const ObjectOwner* o1 = ownerOf(m->getBody1());
        // Bullet's normal points from body 1 towards body 0.
        const float towardsSelf = (ref.swap == sideA) ? -1.0f : 1.0f;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > kContactOffset) continue;
            const Collider* c0 = o0->colliderAt(p.m_index0);
            const Collider* c1 = o1->colliderAt(p.m_index1);
            if (!((c0 == e.a && c1 == e.b) || (c0 == e.b && c1 == e.a))) continue;
            ContactPoint cp;
            cp.point = fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            cp.normal = fromBt(p.m_normalWorldOnB) * towardsSelf;
            cp.separation = p.getDistance();
            cp.impulse = p.getAppliedImpulse();
            cp.thisCollider = self;
            cp.otherCollider = other;
            out.push_back(cp);
        }
    }
}

void ContactTracker::deliverSide(std::size_t index, bool sideA) {
    // Known deaf when queued, and nothing came or went since: nobody to tell.
    const std::int8_t heard = sideA ? mEvents[index].heardA : mEvents[index].heardB;
    const bool unchanged =
        GameObject::componentChanges() == mSeenComponents && mStructure == mSeenStructure;
    if (heard == 0 && unchanged) return;
    // Copied: the event itself may move when a hook queues more.
    const Event e = mEvents[index];
    Collider& self = sideA ? *e.a : *e.b;
    Collider& other = sideA ? *e.b : *e.a;
    RigidBody* selfBody = sideA ? e.bodyA : e.bodyB;
    RigidBody* otherBody = sideA ? e.bodyB : e.bodyA;
    // Asked again when a hook has added or removed components since the event was queued.
    if (!(heard > 0 && unchanged) && !anyListener(self, selfBody)) return;
    GameObject* receivers[2] = {&self.gameObject(), nullptr};
    if (selfBody && &selfBody->gameObject() != receivers[0]) receivers[1] = &selfBody->gameObject();

    if (e.trigger) {
        for (GameObject* o : receivers) {
            if (!o) continue;
            forEachListener(*o, [&](Component& c) {
                switch (e.kind) {
                    case Kind::Enter:
                        c.onTriggerEnter(other);
                        break;
                    case Kind::Stay:
                        c.onTriggerStay(other);
                        break;
                    case Kind::Exit:
                        c.onTriggerExit(other);
                        break;
                }
            });
        }
        return;
    }

    // Built on the first listener, from the event as it is then (a hook on the other side
    // may have copied its points out of Bullet in the meantime).
    Collision col;
    bool built = false;
    auto build = [&] {
        if (built) return;
        built = true;
        points(mEvents[index], sideA, mScratch);
        col.collider = &other;
        col.rigidbody = otherBody;
        col.gameObject = &other.gameObject();
        col.thisCollider = &self;
        col.contacts = std::span<const ContactPoint>(mScratch.data(), mScratch.size());
        for (const ContactPoint& p : col.contacts)
            col.impulse += p.normal * p.impulse;
        const Vec3 selfVelocity = selfBody ? selfBody->state().preStepVelocity : Vec3(0);
        const Vec3 otherVelocity = otherBody ? otherBody->state().preStepVelocity : Vec3(0);
        col.relativeVelocity = otherVelocity - selfVelocity;
    };
    for (GameObject* o : receivers) {
        if (!o) continue;
        forEachListener(*o, [&](Component& c) {
            build();
            switch (e.kind) {
                case Kind::Enter:
                    c.onCollisionEnter(col);
                    break;
                case Kind::Stay:
                    c.onCollisionStay(col);
                    break;
                case Kind::Exit:
                    c.onCollisionExit(col);
                    break;
            }
        });
    }
}

}  // namespace engine::physics
