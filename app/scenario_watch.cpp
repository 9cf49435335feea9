/*
 * Keeps a running record of each child under the named holders and folds the records into totals
 * on request. watch() takes the children as they stand, sample() must then run once a frame to
 * update the records and pick up newcomers, and summary() only reads. A record stays in the list
 * after its child is gone, until the holder is watched afresh, so the totals still cover it. The
 * same sample() call gathers the traffic peaks, with or without a watched holder.
 */
#include "app/scenario_watch.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "game/state/layers.h"
#include "kits/vehicle/traffic_manager.h"

namespace app {

using engine::GameObject;
using engine::Vec3;

void ScenarioWatch::watch(GameObject& holder, const std::string& name) {
    Holder h;
    h.object = engine::Ref<GameObject>(holder);
    for (std::size_t i = 0; i < holder.transform().childCount(); ++i) {
        GameObject& c = holder.transform().child(i).gameObject();
        Child child;
        child.object = engine::Ref<GameObject>(c);
        // Starting from the present place keeps the first sample from counting the distance from
        // the origin as travel.
        child.last = c.transform().position();
        child.fromStart = true;
        h.children.push_back(child);
    }
    mHolders[name] = std::move(h);
}

void ScenarioWatch::sample(float dt) {
    if (const auto* tm = kits::vehicle::TrafficManager::instance.get()) {
        mPeakVehicles = std::max(mPeakVehicles, tm->liveVehicles);
        mPeakWalkers = std::max(mPeakWalkers, tm->liveWalkers);
    }
    for (auto& [name, h] : mHolders)
        sampleHolder(h, dt);
}

bool ScenarioWatch::overRoad(const GameObject& child) const {
    auto* physics = mWorld.system<engine::physics::PhysicsWorld>();
    // Without physics the ground cannot be known, so nobody is marked off the road.
    if (!physics) return true;
    static thread_local std::vector<engine::physics::RaycastHit> hits;
    // The ray starts 1 above the child and runs 6 down, so it ends 5 below: a child at height 2 is
    // tested from 3 to -3.
    physics->raycastAll(child.transform().position() + Vec3(0, 1, 0), Vec3(0, -1, 0), 6, hits,
                        engine::physics::kAllLayers, engine::physics::QueryTriggers::Ignore);
    for (const auto& hit : hits) {
        // Its own body and anyone on or under it are not the ground.
        bool mover = false;
        for (const engine::Transform* t = &hit.collider->transform(); t && !mover; t = t->parent())
            mover = t == &child.transform() || t->gameObject().compareTag("Vehicle") ||
                    t->gameObject().compareTag("Human") || t->gameObject().compareTag("Player");
        if (mover) continue;
        // The first hit that is no mover decides alone; later ones are not looked at.
        const int layer = hit.gameObject->layer();
        return layer == game::layers::Road || layer == game::layers::Crossing;
    }
    // Over nothing at all: off the road.
    return false;
}

void ScenarioWatch::sampleHolder(Holder& h, float dt) {
    GameObject* holder = h.object.get();
    for (Child& c : h.children) {
        if (c.removed) continue;
        const GameObject* o = c.object.get();
        // A child moved to another parent counts as removed too, and the mark is final. Once the
        // holder is gone the expected parent is null, so only children then at the root stay
        // watched.
        if (!o || o->destroyed() ||
            o->transform().parent() != (holder ? &holder->transform() : nullptr)) {
            c.removed = true;
            continue;
        }
        const Vec3 at = o->transform().position();
        const double step = glm::distance(at, c.last);
        c.seconds += dt;
        c.travelled += step;
        c.last = at;
        // At dt 0.02 a step of 0.008 is 0.4 m/s and adds to the stand-still, while 0.012 is 0.6
        // m/s and ends it. A frame of zero length does neither.
        if (dt > 0 && step / dt < kStillSpeed) {
            c.still += dt;
            c.longestStill = std::max(c.longestStill, c.still);
        } else if (dt > 0) {
            c.still = 0;
        }
        const auto where = [&] {
            return fmt::format("{} at ({:.0f}, {:.0f}, {:.0f})", o->name(), at.x, at.y, at.z);
        };
        if (!c.tipped && glm::dot(o->transform().up(), engine::axis::up) < kTippedUp) {
            c.tipped = true;
            c.tippedWhere = where();
        }
        // Once set, the flag stays: no more rays are cast for this child, and the first place
        // found is the one reported.
        if (!c.offRoad && !overRoad(*o)) {
            c.offRoad = true;
            c.offRoadWhere = where();
        }
    }
    if (!holder) return;
    // Newcomers since the last frame.
    for (std::size_t i = 0; i < holder->transform().childCount(); ++i) {
        GameObject& o = holder->transform().child(i).gameObject();
        // Removed records are compared too, so a child taken out and put back is neither listed
        // twice nor watched again. A newcomer is first measured on the next sample.
        const bool known = std::any_of(h.children.begin(), h.children.end(),
                                       [&](const Child& c) { return c.object.get() == &o; });
        if (known || o.destroyed()) continue;
        Child child;
        child.object = engine::Ref<GameObject>(o);
        child.last = o.transform().position();
        h.children.push_back(child);
    }
}

std::optional<ScenarioWatch::Summary> ScenarioWatch::summary(const std::string& name) const {
    auto it = mHolders.find(name);
    if (it == mHolders.end()) return std::nullopt;
    Summary s;
    double least = std::numeric_limits<double>::infinity();
    std::string leastName, stillName, tippedName, offRoadName;
    for (const Child& c : it->second.children) {
        ++s.children;
        if (c.removed) ++s.removed;
        if (c.tipped) {
            ++s.tipped;
            // Each tipped child overwrites this, so the last one in the list is named.
            tippedName = c.tippedWhere;
        }
        if (c.offRoad) {
            ++s.offRoad;
            offRoadName = c.offRoadWhere;
        }
        const GameObject* o = c.object.get();
        const std::string where = o ? fmt::format("{} at ({:.0f}, {:.0f}, {:.0f})", o->name(),
                                                  c.last.x, c.last.y, c.last.z)
                                    : "a removed one";
        if (c.longestStill > s.longestStill) {
            s.longestStill = c.longestStill;
            stillName = where;
        }
        if (c.fromStart && !c.removed) ++s.fromStart;
        if (c.seconds >= kMovedAfter) {
            ++s.longWatched;
            if (c.travelled < least) {
                least = c.travelled;
                leastName = where;
            }
        }
    }
    // Keeps the starting infinity out of the result when no child was watched long enough.
    s.leastMoved = s.longWatched > 0 ? least : 0;
    auto named = [](const std::string& n) { return n.empty() ? std::string("none") : n; };
    s.worst =
        fmt::format("least moved: {}; longest still: {}; tipped: {}; off the road: {}",
                    named(leastName), named(stillName), named(tippedName), named(offRoadName));
    return s;
}

}  // namespace app
