#pragma once
// Internal to engine/nav: turns the static colliders of a world into triangles to walk on.

#include <cstdint>

#include "engine/nav/nav_mesh.h"

namespace engine {
class World;
}

namespace engine::nav {

// Appends the triangles of every collider that has no RigidBody on its object or above it,
// is not a trigger, and sits on an active object whose layer is in `layers`.
void gatherStaticColliders(World& world, std::uint32_t layers, NavMeshGeometry& out);

}  // namespace engine::nav
