/*
 * Hides each waypoint's mesh at start and rebuilds the manager's list from empty, in the order the
 * world search returns the waypoints.
 */
#include "game/world/waypoint.h"

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace game::world {

void Waypoint::onStart() {
    if (auto* r = getComponent<engine::render::MeshRenderer>()) r->setEnabled(false);
}

void WaypointManager1::onStart() {
    Waypoints.clear();
    for (Waypoint* w : world().findComponents<Waypoint>(true))
        Waypoints.emplace_back(*w);
}

}  // namespace game::world
