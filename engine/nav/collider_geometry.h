#pragma once
// Internal to engine/nav: turns the static colliders of a world into triangles to walk on.

#include <cstdint>
#include <vector>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation_world.h"

namespace engine {
class World;
}

namespace engine::nav {

// Appends the triangles of every collider that has no RigidBody on its object or above it,
// is not a trigger, and sits on an active object whose layer is in `layers`; each collider's
// triangles take the area `areas` gives its layer (Ground when none does).
void gatherStaticColliders(World& world, std::uint32_t layers, const std::vector<LayerArea>& areas,
                           NavMeshGeometry& out);

}  // namespace engine::nav
