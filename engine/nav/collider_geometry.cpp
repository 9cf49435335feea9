/*
 * Walks the objects of a world and adds the shapes of their static colliders to the navigation
 * geometry. Each collider is filtered by state, layer and rigid body, turned into world-space
 * triangles, and those triangles are then marked with the area of its layer. Output is appended,
 * so geometry already present stays as it was.
 */
#include "engine/nav/collider_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"

namespace engine::nav {

namespace {

// Starts at the collider's own object and climbs to the root. A disabled body does not count, so
// its colliders are treated as static.
bool movesWithABody(const physics::Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto* body : t->gameObject().getComponents<physics::RigidBody>())
            if (body->isActiveAndEnabled()) return true;
    return false;
}

void addShape(const physics::Collider& c, NavMeshGeometry& out) {
    const Transform& t = c.transform();
    const Mat4 toWorld = t.localToWorldMatrix();
    const physics::ShapeDesc shape = c.shapeDesc();
    const Vec3 scale = glm::abs(t.lossyScale());
    const Vec3 centre = Vec3(toWorld * Vec4(c.centre(), 1.0f));
    switch (shape.kind) {
        case physics::ShapeDesc::Kind::Box:
            out.addBox(toWorld, c.centre(), shape.size * 0.5f);
            break;
        case physics::ShapeDesc::Kind::Sphere: {
            // The radius follows the largest axis of the scale, as the physics shape does.
            const float r = shape.radius * std::max({scale.x, scale.y, scale.z});
            // A capsule whose two ends coincide is a sphere; the centre is already in world space,
            // hence the identity matrix.
            out.addCapsule(Mat4(1.0f), centre, centre, r);
            break;
        }
        case physics::ShapeDesc::Kind::Capsule: {
            const int axis = std::clamp(shape.axis, 0, 2);
            Vec3 local(0.0f);
            local[axis] = 1.0f;
            const Vec3 dir = glm::normalize(Vec3(toWorld * Vec4(local, 0.0f)));
            // The two axes across the capsule set its radius. For axis 1 and scale (1, 2, 3) these
            // are z and x, giving 3.
            const float radial = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float r = shape.radius * radial;
            // Half the length between the cap centres. Unscaled, height 2 and radius 0.5 give 0.5;
            // a height below twice the radius gives 0, a sphere.
            const float half = std::max(shape.height * scale[axis] * 0.5f, r) - r;
            out.addCapsule(Mat4(1.0f), centre - dir * half, centre + dir * half, r);
            break;
        }
        case physics::ShapeDesc::Kind::Mesh:
            if (shape.mesh)
                out.addTriangles(shape.mesh->vertices(), shape.mesh->indices(), toWorld);
            break;
    }
}

// The first entry for a layer wins when it is listed twice.
NavArea areaOfLayer(int layer, const std::vector<LayerArea>& areas) {
    for (const LayerArea& a : areas)
        if (a.layer == layer) return a.area;
    return NavArea::Ground;
}

void addIfStatic(const physics::Collider& c, std::uint32_t layers,
                 const std::vector<LayerArea>& areas, NavMeshGeometry& out) {
    const int layer = c.gameObject().layer();
    // The range is checked before the shift, since shifting a 32-bit value by 32 or more, or by a
    // negative count, is undefined.
    if (layer < 0 || layer > 31 || !((layers >> layer) & 1u)) return;
    if (movesWithABody(c)) return;
    // Taken before the shape is added, so that the marking starts at this collider's first
    // triangle.
    const std::size_t first = out.triangleCount();
    addShape(c, out);
    out.markArea(first, areaOfLayer(layer, areas));
}

}  // namespace

void gatherStaticColliders(World& world, std::uint32_t layers, const std::vector<LayerArea>& areas,
                           NavMeshGeometry& out) {
    // Walked by hand: the object list may hold empty slots while a scene is being replaced.
    for (const auto& object : world.objects()) {
        if (!object || object->destroyed() || !object->activeInHierarchy()) continue;
        for (physics::Collider* c : object->getComponents<physics::Collider>())
            if (c->isActiveAndEnabled() && !c->isTrigger()) addIfStatic(*c, layers, areas, out);
    }
}

}  // namespace engine::nav
