/*
 * Takes traffic out of the world once it is far from the player and out of view, and keeps the
 * manager's live counts in step. Each frame shouldClear runs its cheap tests first and the camera
 * test last; clear then counts the object off and destroys it. The mCleared flag joins the two
 * ways out, so an object destroyed through clear is not counted again in onDestroy.
 */
#include "kits/vehicle/distance_despawner.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "kits/vehicle/ai_vehicle.h"
#include "kits/vehicle/seat.h"
#include "kits/vehicle/traffic_manager.h"

namespace kits::vehicle {

using namespace engine;

bool DistanceDespawner::isVehicle() const {
    if (kind != Kind::Automatic) return kind == Kind::Vehicle;
    return getComponent<AIVehicle>() != nullptr || getComponent<Seat>() != nullptr;
}

bool DistanceDespawner::seenByPlayerCamera() const {
    const TrafficManager* tm = TrafficManager::instance.get();
    const render::Camera* cam = tm ? tm->camera() : nullptr;
    // Without a working camera nothing counts as seen, so distance alone decides.
    if (!cam || !cam->isActiveAndEnabled()) return false;
    bool any = false;
    Vec3 lo(0), hi(0);
    gameObject().forEachComponentInChildren<physics::Collider>([&](const physics::Collider& c) {
        if (!c.enabled()) return;
        const physics::Bounds b = c.bounds();
        lo = any ? glm::min(lo, b.min) : b.min;
        hi = any ? glm::max(hi, b.max) : b.max;
        any = true;
    });
    // With no enabled collider to measure, a box of 2 m a side about the origin stands in.
    if (!any) {
        const Vec3 p = transform().position();
        lo = p - Vec3(1);
        hi = p + Vec3(1);
    }
    return cam->isVisible(lo, hi);
}

bool DistanceDespawner::shouldClear() const {
    const TrafficManager* tm = TrafficManager::instance.get();
    const GameObject* player = tm ? tm->player.get() : nullptr;
    if (mCleared || !player) return false;
    if (const Seat* seat = getComponent<Seat>(); seat && seat->occupied()) return false;
    if (const AIVehicle* ai = getComponent<AIVehicle>();
        ai && ai->status == AIVehicle::kPlayerDriven)
        return false;
    const Vec3 d = transform().position() - player->transform().position();
    // Squares are compared to spare a root: at 150 m the limit is 22500, and exactly on it the
    // object stays.
    if (glm::dot(d, d) <= clearDistance * clearDistance) return false;
    return !seenByPlayerCamera();
}

void DistanceDespawner::onFrame() {
    if (shouldClear()) clear();
}

void DistanceDespawner::clear() {
    if (mCleared) return;
    // Counting off comes first because it sets the flag that onDestroy checks.
    countOff();
    world().destroy(gameObject());
}

void DistanceDespawner::countOff() {
    mCleared = true;
    if (TrafficManager* tm = TrafficManager::instance.get()) {
        if (isVehicle())
            tm->vehicleRemoved();
        else
            tm->walkerRemoved();
    }
}

void DistanceDespawner::onDestroy() {
    if (!mCleared && enabled()) countOff();
}

}  // namespace kits::vehicle
