#pragma once
// Junctions: the places where path chains cross. They are found from the nodes themselves
// (every segment from a node to its next, tested against every segment of another chain),
// once, and kept until a node is added or removed. Traffic gives way there: a vehicle about
// to enter asks for the junction; it is granted while only vehicles of its own chain hold it
// and no other chain has been waiting. A holder that stands still short of the junction for
// a while gives its claim back, so a ring of queued vehicles cannot hold each other for ever.

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"

namespace engine {
class World;
}

namespace kits::vehicle {

class PathNode;

struct Junction {
    engine::Vec3 centre{0};
    // Half the size of the crossing area, metres: vehicles giving way stop this far short
    // of the centre.
    float radius = 0;
    std::vector<int> chains;
};

// A junction on a segment, measured along the path's own direction from its first node.
struct JunctionOnSegment {
    int junction = 0;
    float along = 0;
};

class JunctionMap : public engine::System {
  public:
    explicit JunctionMap(engine::World& world) : mWorld(world) {}

    // Drops what was found; the next question finds it anew.
    void markDirty() { mDirty = true; }

    const std::vector<Junction>& junctions();
    // The chain a node belongs to (nodes linked by previous/next share one), -1 if unknown.
    int chainOf(const PathNode& node);
    // The junctions on the segment between two linked nodes, either order, nearest the
    // path's first node first.
    std::span<const JunctionOnSegment> on(const PathNode& a, const PathNode& b);
    // Counts up whenever the junctions were found anew, so holders know their claims lapsed.
    std::uint32_t generation() const { return mGeneration; }

    // Asks for junction `id` for `who` of chain `chain` at game time `now`. `committed`: it
    // can no longer stop short, so it goes whatever the others hold. True when it may enter.
    bool request(int id, const void* who, int chain, bool committed, double now);
    // Gives the claim (or the place in the waiting line) back.
    void release(int id, const void* who);
    // Everything `who` holds or waits for.
    void releaseAll(const void* who);
    bool holds(int id, const void* who) const;

    void sceneUnloading(engine::World&) override { markDirty(); }

  private:
    static constexpr std::size_t kClaimsKept = 16;
    struct Claim {
        const void* who;
        int chain;
        double since;  // when it first asked
        double seen;   // when it last asked
    };
    using SegmentKey = std::pair<const PathNode*, const PathNode*>;
    struct SegmentHash {
        std::size_t operator()(const SegmentKey& k) const {
            const std::size_t a = std::hash<const void*>{}(k.first);
            return a ^ (std::hash<const void*>{}(k.second) + 0x9e3779b97f4a7c15ull + (a << 6) +
                        (a >> 2));
        }
    };
    struct State {
        std::vector<Claim> holders;
        std::vector<Claim> waiting;
    };
    void rebuild();
    void ensureBuilt();
    static SegmentKey key(const PathNode* a, const PathNode* b);

    engine::World& mWorld;
    bool mDirty = true;
    std::uint32_t mGeneration = 0;
    std::vector<Junction> mJunctions;
    std::vector<State> mStates;
    std::unordered_map<const PathNode*, int> mChains;
    std::unordered_map<SegmentKey, std::vector<JunctionOnSegment>, SegmentHash> mOnSegment;
};

}  // namespace kits::vehicle
