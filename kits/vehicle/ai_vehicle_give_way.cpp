// The traffic driver at junctions: it asks for each junction on its way early enough to
// stop short, waits at its line while another chain holds it, and lets go once past.
#include <algorithm>
#include <array>

#include "engine/core/world.h"
#include "kits/vehicle/ai_vehicle.h"
#include "kits/vehicle/ai_vehicle_tuning.h"
#include "kits/vehicle/junction_map.h"
#include "kits/vehicle/path_node.h"

namespace kits::vehicle {

using namespace engine;
using namespace ai_tuning;

// ---- junctions ----

float AIVehicle::junctionRoom(float v, float dt) {
    PathNode* cur = currentNode.get();
    PathNode* nxt = nextNode.get();
    JunctionMap& map = world().ensureSystem<JunctionMap>();
    const std::vector<Junction>& junctions = map.junctions();
    if (map.generation() != mJunctionGeneration) {
        mHeldJunctions.clear();
        mWaitingAt = -1;
        mJunctionGeneration = map.generation();
    }
    if (!cur || !nxt || junctions.empty()) return kNone;

    // The junctions on its way: along this segment and the next, by distance to their centres.
    struct Ahead {
        int id;
        float distance;
    };
    std::array<Ahead, 12> ahead{};
    std::size_t count = 0;
    auto collect = [&](PathNode& a, PathNode& b, float offset) {
        const float length = glm::length(flat(b.position() - a.position()));
        for (const JunctionOnSegment& j : map.on(a, b)) {
            const float fromA = a.next.get() == &b ? j.along : length - j.along;
            const float d = offset + fromA;
            bool known = false;
            for (std::size_t k = 0; k < count; ++k)
                if (ahead[k].id == j.junction) known = true;
            if (!known && count < ahead.size()) ahead[count++] = {j.junction, d};
        }
    };
    // Far enough along its way to stop short of any of them.
    const float reach = v * v / (2.0f * brakeDeceleration) + kAskAhead;
    collect(*cur, *nxt, -mAlong);
    float offset = mSegmentLength - mAlong;
    PathNode* from = cur;
    PathNode* at = nxt;
    for (int k = 0; k < kJunctionSegmentsAhead && offset < reach + kLargestJunction; ++k) {
        PathNode* after = peek(*at, from);
        if (!after || after == cur) break;
        collect(*at, *after, offset);
        offset += glm::length(flat(after->position() - at->position()));
        from = at;
        at = after;
    }
    std::sort(ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(count),
              [](const Ahead& x, const Ahead& y) { return x.distance < y.distance; });

    const int chain = map.chainOf(*cur);
    const double now = world().time().time;
    std::array<int, kJunctionsAhead> wanted{};
    std::size_t wantedCount = 0;
    float room = kNone;
    for (std::size_t k = 0; k < count; ++k) {
        const Junction& j = junctions[static_cast<std::size_t>(ahead[k].id)];
        const float d = ahead[k].distance;
        if (d < -(j.radius + mTailDistance)) continue;  // behind it now
        const float stopAt = d - j.radius - noseDistance;
        if (stopAt > reach) break;
        // Too fast to stop short, or already well in it: it goes on. One already giving way
        // there creeps to its line and waits.
        const bool waiting = mWaitingAt == ahead[k].id;
        const bool committed =
            (!waiting && v > kStoppedBelow && stopAt < v * v / (2.0f * kHardBrake)) ||
            stopAt < -kAlreadyInBy;
        wanted[wantedCount++] = ahead[k].id;
        if (!map.request(ahead[k].id, this, chain, committed, now)) {
            mWaitingAt = ahead[k].id;
            room = stopAt;
            break;
        }
        if (waiting) mWaitingAt = -1;
        // Holding a junction while standing in a queue short of it: let the others go.
        if (stopAt > 0.5f && v < kStoppedBelow) {
            mJunctionStillFor += dt;
            if (mJunctionStillFor > kHolderPatience) {
                map.release(ahead[k].id, this);
                mJunctionStillFor = 0;
            }
        } else {
            mJunctionStillFor = 0;
        }
    }
    for (int id : mHeldJunctions)
        if (std::find(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(wantedCount),
                      id) == wanted.begin() + static_cast<std::ptrdiff_t>(wantedCount))
            map.release(id, this);
    mHeldJunctions.assign(wanted.begin(),
                          wanted.begin() + static_cast<std::ptrdiff_t>(wantedCount));
    return room;
}

void AIVehicle::releaseJunctions() {
    mWaitingAt = -1;
    if (mHeldJunctions.empty()) return;
    if (auto* map = world().system<JunctionMap>())
        for (int id : mHeldJunctions)
            map->release(id, this);
    mHeldJunctions.clear();
}

}  // namespace kits::vehicle
