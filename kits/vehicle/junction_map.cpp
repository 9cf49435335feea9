/*
 * Finds where separate chains of path nodes cross in plan, and hands out the right to be in each
 * crossing area. The lookups and request first rebuild a map marked dirty: that numbers the
 * chains, turns links into segments, intersects them, merges near crossings and files each
 * junction under its segments. Claims then work on ids into that result: request adds a holder or
 * a waiter, release takes both back. A rebuild numbers the junctions anew and drops the claims, so
 * an id should not be kept across one.
 */
#include "kits/vehicle/junction_map.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "kits/vehicle/ai_vehicle_tuning.h"
#include "kits/vehicle/path_node.h"

namespace kits::vehicle {

using namespace engine;

namespace {

// Crossings this close together are one junction (a node laid on the street it meets gives
// a crossing with each segment either side of it).
constexpr float kMergeWithin = 6.0f;
// A node this far beyond a segment's end still meets it (a street ending on another).
constexpr float kTouchWithin = 0.75f;
// The crossing area reaches this far past the widest street's kerb, within these bounds.
constexpr float kAreaMargin = 1.0f;
constexpr float kSmallestRadius = 3.0f;
constexpr float kLargestRadius = 10.0f;
// A waiting vehicle that has not asked again for this long has gone elsewhere.
constexpr double kWaiterForgottenAfter = 1.0;

// A point on the street plan, seen from above.
Vec2 onPlan(const Vec3& v) {
    return {v.x, v.z};
}

float cross2(const Vec2& a, const Vec2& b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

JunctionMap::SegmentKey JunctionMap::key(const PathNode* a, const PathNode* b) {
    // Both directions of travel give one key, the pair that runs along the next link.
    return a->next.get() == b ? SegmentKey{a, b} : SegmentKey{b, a};
}

void JunctionMap::ensureBuilt() {
    if (mDirty) rebuild();
}

const std::vector<Junction>& JunctionMap::junctions() {
    ensureBuilt();
    return mJunctions;
}

int JunctionMap::chainOf(const PathNode& node) {
    ensureBuilt();
    const auto it = mChains.find(&node);
    return it == mChains.end() ? -1 : it->second;
}

// The distances in the list run from the node whose next is the other, whichever way round the
// caller names them. The span looks into the map's own storage, so it must not be kept past a
// rebuild.
std::span<const JunctionOnSegment> JunctionMap::on(const PathNode& a, const PathNode& b) {
    ensureBuilt();
    const auto it = mOnSegment.find(key(&a, &b));
    if (it == mOnSegment.end()) return {};
    return it->second;
}

void JunctionMap::rebuild() {
    mDirty = false;
    ++mGeneration;
    mJunctions.clear();
    mStates.clear();
    mChains.clear();
    mOnSegment.clear();

    const std::vector<PathNode*> nodes = mWorld.findComponents<PathNode>();
    // Chains: nodes reachable from each other by their links.
    int chains = 0;
    // A flood fill from each node not yet numbered. It follows previous as well as next, so where
    // links are set both ways a chain gets one number wherever the fill begins.
    for (PathNode* start : nodes) {
        if (mChains.contains(start)) continue;
        std::vector<PathNode*> todo{start};
        mChains[start] = chains;
        while (!todo.empty()) {
            PathNode* n = todo.back();
            todo.pop_back();
            for (PathNode* m : {n->next.get(), n->previous.get()})
                if (m && !mChains.contains(m)) {
                    mChains[m] = chains;
                    todo.push_back(m);
                }
        }
        ++chains;
    }

    // The step d is not normalised: p + d * u runs from a to b as u goes from 0 to 1.
    struct Seg {
        const PathNode* a;
        const PathNode* b;
        Vec2 p, d;
        float length;
        int chain;
    };
    std::vector<Seg> segs;
    for (const PathNode* n : nodes) {
        const PathNode* m = n->next.get();
        if (!m) continue;
        const Vec2 p = onPlan(n->position());
        const Vec2 d = onPlan(m->position()) - p;
        const float len = glm::length(d);
        // A segment with no length in plan has no direction, and the steps below divide by its
        // length.
        if (len < 1e-3f) continue;
        segs.push_back({n, m, p, d, len, mChains[n]});
    }

    struct Crossing {
        Vec2 at;
        std::size_t s1, s2;
    };
    std::vector<Crossing> crossings;
    for (std::size_t i = 0; i < segs.size(); ++i)
        for (std::size_t j = i + 1; j < segs.size(); ++j) {
            const Seg& s = segs[i];
            const Seg& t = segs[j];
            // Neighbouring segments of one street meet at their shared node and would otherwise
            // count as crossings.
            if (s.chain == t.chain) continue;
            // Solves s.p + s.d * u = t.p + t.d * v. Divided by both lengths, denom is the sine of
            // the angle between the streets, so the test below also keeps the divisions away from
            // zero.
            const float denom = cross2(s.d, t.d);
            // Parallel streets never cross; one laid along another is the map's concern.
            if (std::abs(denom) < 1e-3f * s.length * t.length) continue;
            const Vec2 w = t.p - s.p;
            const float u = cross2(w, t.d) / denom;
            const float v = cross2(w, s.d) / denom;
            // The margin in metres becomes a share of each segment: 0.75 m on a 30 m one lets u
            // run from -0.025 to 1.025.
            const float us = kTouchWithin / s.length;
            const float vs = kTouchWithin / t.length;
            if (u < -us || u > 1 + us || v < -vs || v > 1 + vs) continue;
            crossings.push_back({s.p + s.d * u, i, j});
        }

    // Merge crossings into junctions, each knowing its chains and its widest street.
    std::vector<std::vector<std::size_t>> segsOf;
    std::vector<int> count;
    for (const Crossing& c : crossings) {
        std::size_t id = mJunctions.size();
        // The first junction near enough takes the crossing, even if a later one is nearer. Its
        // centre then moves to the mean: crossings at x = 10 and x = 14 give (10 * 1 + 14) / 2 =
        // 12.
        for (std::size_t k = 0; k < mJunctions.size(); ++k)
            if (glm::distance(onPlan(mJunctions[k].centre), c.at) < kMergeWithin) {
                id = k;
                break;
            }
        if (id == mJunctions.size()) {
            mJunctions.push_back({});
            segsOf.emplace_back();
            count.push_back(0);
        }
        Junction& j = mJunctions[id];
        const Vec2 sum = onPlan(j.centre) * static_cast<float>(count[id]) + c.at;
        ++count[id];
        const Vec2 centre = sum / static_cast<float>(count[id]);
        const float y = 0.5f * (segs[c.s1].a->position().y + segs[c.s2].a->position().y);
        j.centre = Vec3(centre.x, y, centre.y);
        for (std::size_t s : {c.s1, c.s2}) {
            if (std::find(segsOf[id].begin(), segsOf[id].end(), s) == segsOf[id].end())
                segsOf[id].push_back(s);
            const int chain = segs[s].chain;
            if (std::find(j.chains.begin(), j.chains.end(), chain) == j.chains.end())
                j.chains.push_back(chain);
            // A two-way street with 3 m lanes asks for 2 * 3 + 1 = 7 m.
            j.radius = std::max(j.radius, ai_tuning::roadHalfWidth(*segs[s].a) + kAreaMargin);
        }
    }
    for (std::size_t id = 0; id < mJunctions.size(); ++id) {
        Junction& j = mJunctions[id];
        j.radius = std::clamp(j.radius, kSmallestRadius, kLargestRadius);
        for (std::size_t s : segsOf[id]) {
            const Seg& seg = segs[s];
            // Metres from a to the centre's foot on the segment: from (0, 0) to (20, 0) with the
            // centre at (12, 1) it is 240 / 20 = 12. A centre just off the end gives a value below
            // 0 or above the length.
            const float along = glm::dot(onPlan(j.centre) - seg.p, seg.d) / seg.length;
            mOnSegment[{seg.a, seg.b}].push_back({static_cast<int>(id), along});
        }
    }
    for (auto& [k, list] : mOnSegment)
        std::sort(list.begin(), list.end(),
                  [](const JunctionOnSegment& x, const JunctionOnSegment& y) {
                      return x.along < y.along;
                  });
    mStates.resize(mJunctions.size());
    // Room for the cars a junction sees at once, so asking takes no memory in a frame.
    for (State& st : mStates) {
        st.holders.reserve(kClaimsKept);
        st.waiting.reserve(kClaimsKept);
    }
}

// Meant to be asked repeatedly: each refusal renews the caller's place in the queue, and a holder
// asking again gets true at once. With committed set the caller becomes a holder whatever the
// others hold.
bool JunctionMap::request(int id, const void* who, int chain, bool committed, double now) {
    ensureBuilt();
    // An unknown id bars nobody, and no claim is recorded for it.
    if (id < 0 || id >= static_cast<int>(mStates.size())) return true;
    State& st = mStates[static_cast<std::size_t>(id)];
    std::erase_if(st.waiting, [&](const Claim& c) { return now - c.seen > kWaiterForgottenAfter; });
    for (const Claim& h : st.holders)
        if (h.who == who) return true;

    // Looked up after the purge above, since erasing would invalidate the iterator.
    auto mine = std::find_if(st.waiting.begin(), st.waiting.end(),
                             [&](const Claim& c) { return c.who == who; });
    const double since = mine != st.waiting.end() ? mine->since : now;
    bool free = std::all_of(st.holders.begin(), st.holders.end(),
                            [&](const Claim& h) { return h.chain == chain; });
    // First come, first served between chains: one that has waited longer goes first.
    free = free && std::none_of(st.waiting.begin(), st.waiting.end(), [&](const Claim& c) {
               // A newcomer's since is now, so an earlier waiter of another chain stops it even
               // while its own chain holds the junction. Without this a steady stream on one
               // street could keep the other waiting for good.
               return c.chain != chain && c.since < since;
           });
    if (free || committed) {
        if (mine != st.waiting.end()) st.waiting.erase(mine);
        // Unlike waiters, holders are not dropped here for falling silent; they have to be
        // released.
        st.holders.push_back({who, chain, since, now});
        return true;
    }
    if (mine != st.waiting.end())
        mine->seen = now;
    else
        st.waiting.push_back({who, chain, now, now});
    return false;
}

// The waiting claim goes too, as one left behind would hold back other chains until it is
// forgotten.
void JunctionMap::release(int id, const void* who) {
    if (id < 0 || id >= static_cast<int>(mStates.size())) return;
    State& st = mStates[static_cast<std::size_t>(id)];
    std::erase_if(st.holders, [&](const Claim& c) { return c.who == who; });
    std::erase_if(st.waiting, [&](const Claim& c) { return c.who == who; });
}

void JunctionMap::releaseAll(const void* who) {
    for (std::size_t id = 0; id < mStates.size(); ++id)
        release(static_cast<int>(id), who);
}

bool JunctionMap::holds(int id, const void* who) const {
    if (id < 0 || id >= static_cast<int>(mStates.size())) return false;
    const State& st = mStates[static_cast<std::size_t>(id)];
    return std::any_of(st.holders.begin(), st.holders.end(),
                       [&](const Claim& c) { return c.who == who; });
}

}  // namespace kits::vehicle
