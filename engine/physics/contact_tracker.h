#pragma once
// Engine-internal: turns Bullet's contact manifolds into deduplicated trigger and collision
// events. After each step the touching collider pairs are gathered (one record per pair,
// however many manifolds and points it has), sorted by collider ids and compared with the
// previous step's pairs: new pairs enter, kept pairs stay, missing pairs exit. Events are
// delivered after the comparison, so hooks may enable, disable or destroy anything: a
// collider that leaves mid-batch has its pending events dropped and its exits queued. Stays
// of pairs where neither side has a listening component are not queued at all, so a
// listener added by a hook hears a pair's stays from the next step on.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/collision.h"

namespace engine::physics {

class Collider;
class RigidBody;

class ContactTracker {
  public:
    // Points further apart than this do not count as touching.
    static constexpr float kContactOffset = 0.01f;

    ContactTracker();
    // Reads the touching pairs from the dispatcher's manifolds and queues this step's events.
    void update(btDispatcher& dispatcher);
    // Forgets every pair with `collider` and queues their exits.
    void forget(const Collider& collider);
    // Forgets every pair with `collider` without reporting (world teardown).
    void drop(const Collider& collider);
    // Delivers queued events. Safe to call from inside a delivery: the outer call finishes.
    void dispatch();
    // Bullet is about to add or remove objects, which may free manifolds: copy out the
    // contact points that events still waiting for delivery read from them.
    void worldChanging();
    // Colliders or bodies were rebuilt: what was learnt about pairs may no longer hold.
    void structureChanged() { ++mStructure; }
    bool dispatching() const { return mDispatching; }
    std::size_t pairCount() const { return mPairs.size(); }

  private:
    enum class Kind : std::uint8_t { Enter, Stay, Exit };
    // A manifold holding points of a pair; `swap` when the pair's first collider is body 1.
    struct ManifoldRef {
        const btPersistentManifold* manifold;
        bool swap;
    };
    struct Pair {
        std::uint64_t key;
        Collider* a;  // the lower id
        Collider* b;
        RigidBody* bodyA;  // the bodies they move with, when found
        RigidBody* bodyB;
        std::uint32_t first;  // into mRefs
        std::uint32_t count;
        bool trigger;
        bool heardA;  // that side has a listening component, as of...
        bool heardB;
        std::uint64_t heardAt;  // ...this epoch (0: not known)
    };
    // What a manifold's pair was found to be, kept by the manifold's place in Bullet's list:
    // while the world and its components stay the same, a manifold with the same objects
    // and shape indices is the same pair, found without visiting the colliders again.
    struct Memo {
        std::uint64_t epoch = 0;
        const btPersistentManifold* manifold = nullptr;
        const btCollisionObject* body0 = nullptr;
        const btCollisionObject* body1 = nullptr;
        int index0 = -1;
        int index1 = -1;
        Collider* a = nullptr;  // null: a manifold with no pair of ours
        Collider* b = nullptr;
        RigidBody* bodyA = nullptr;
        RigidBody* bodyB = nullptr;
        std::uint64_t key = 0;
        bool trigger = false;
        bool swap = false;
    };
    struct Event {
        Kind kind;
        bool trigger;
        bool dropped;  // a collider left before delivery
        bool copied;   // first/count index mPoints (seen from a) instead of mRefs
        // Whether each side listens, as found when queued in mEpoch; -1: ask at delivery.
        std::int8_t heardA;
        std::int8_t heardB;
        Collider* a;
        Collider* b;
        RigidBody* bodyA;
        RigidBody* bodyB;
        std::uint32_t first;
        std::uint32_t count;
    };

    // Reserves every per-pair list for this many manifolds at once.
    void makeRoom(std::size_t manifolds);
    void gather(btDispatcher& dispatcher);
    void sortPairs();
    void mergeDuplicates();
    void compare();
    void learn(Memo& memo, const btPersistentManifold& m, const btManifoldPoint& p);
    void queue(Kind kind, Pair& p);
    void deliverSide(std::size_t index, bool sideA);
    // The event's contact points seen from one side.
    void points(const Event& e, bool sideA, std::vector<ContactPoint>& out);

    std::vector<Pair> mPairs;  // touching pairs of the last step, sorted by key
    std::vector<Pair> mNext;
    std::vector<ManifoldRef> mRefs;
    // How the last full sort ordered the pairs as gathered, to reuse while nothing moves.
    std::vector<std::uint64_t> mOrderKeys;
    std::vector<std::uint32_t> mOrder;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> mKeyed;
    std::vector<Pair> mSorted;
    bool mOrderReusable = false;
    std::vector<ContactPoint> mPoints;
    std::vector<ContactPoint> mScratch;  // the points of the collision being delivered
    std::vector<ContactPoint> mCopy;
    std::vector<Event> mEvents;
    std::vector<Memo> mMemos;
    // Bumped when Bullet's objects or our colliders change (mStructure), or components come
    // or go anywhere; the epoch moves on when either did since the last step.
    std::uint64_t mStructure = 0;
    std::uint64_t mSeenStructure = 0;
    std::uint64_t mSeenComponents = ~0ull;
    std::uint64_t mEpoch = 1;
    std::size_t mCursor = 0;  // the event being delivered
    bool mDispatching = false;
};

}  // namespace engine::physics
