/*
 * Dresses a vehicle's physics object with the nodes of a model. Top-level nodes are split by name:
 * wheels are set aside by index, the others are spawned under a new "Look" object. Each physics
 * wheel then claims the nearest unclaimed wheel node and hangs it on its entry in the controller's
 * wheelObjects, which VehiclePhysics moves. The wheels need both the controller and the ray-cast
 * vehicle on the root before the call; without them only the body is dressed.
 */
#include "kits/vehicle/vehicle_look.h"

#include <fmt/format.h>

#include <limits>

#include "engine/assets/asset_cache.h"
#include "engine/assets/model_spawn.h"
#include "engine/core/world.h"
#include "engine/physics/raycast_vehicle.h"
#include "engine/render/mesh_renderer.h"
#include "kits/vehicle/vehicle_builders.h"
#include "kits/vehicle/vehicle_physics.h"

namespace kits::vehicle {

using namespace engine;

namespace {

// Matches the start of the name only, case-sensitively: "Wheel_FL" is a wheel, "SpareWheel" is
// body.
bool isWheel(const assets::ModelNode& n) {
    return n.name.rfind("Wheel", 0) == 0;
}

// The vehicle's drawn-wheel objects, one per physics wheel, made if the build had none.
void ensureWheelObjects(GameObject& root, VehiclePhysics& controller,
                        const physics::RaycastVehicle& rv) {
    // Starts at the present size, so existing entries keep their index: with two entries and four
    // wheels, only Wheel2 and Wheel3 are made.
    for (int i = static_cast<int>(controller.wheelObjects.size()); i < rv.wheelCount(); ++i) {
        const physics::WheelSettings& w = rv.wheelSettings(i);
        GameObject& o = root.world().createObject(fmt::format("Wheel{}", i), &root.transform());
        o.transform().setLocalPosition(w.connectionPoint - Vec3(0, w.restLength, 0));
        controller.wheelObjects.emplace_back(o);
    }
}

void plainWheel(GameObject& holder, float radius, bool narrow) {
    static const render::MaterialPtr rubber = render::Material::coloured({0.08f, 0.08f, 0.09f, 1});
    GameObject& tyre = holder.world().createObject("Tyre", &holder.transform());
    // The cylinder stands along Y; the axle runs along X.
    tyre.transform().setLocalEulerAngles({0, 0, 90});
    const float width = narrow ? 0.11f : 0.22f;
    tyre.addComponent<render::MeshRenderer>(render::Mesh::cylinder(radius, width, 16), rubber);
}

}  // namespace

void dressVehicle(GameObject& root, const assets::Model& model, const VehicleBuild& build) {
    World& world = root.world();
    GameObject& look = world.createObject("Look", &root.transform());
    std::vector<int> wheelNodes;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const assets::ModelNode& n = model.nodes[i];
        // A wheel nested under a body node is therefore not matched to a physics wheel.
        if (n.parent >= 0) continue;
        if (isWheel(n)) {
            wheelNodes.push_back(static_cast<int>(i));
            continue;
        }
        GameObject& part = assets::spawnNode(world, model, static_cast<int>(i), &look.transform());
        part.transform().setLocalPosition(n.position);
    }

    auto* controller = root.getComponent<VehiclePhysics>();
    auto* rv = root.getComponent<physics::RaycastVehicle>();
    if (!controller || !rv) return;
    ensureWheelObjects(root, *controller, *rv);
    // Indexed like wheelNodes, not like model.nodes. It stops two physics wheels from claiming the
    // same node.
    std::vector<bool> used(wheelNodes.size(), false);
    for (int i = 0; i < rv->wheelCount(); ++i) {
        GameObject* holder = controller->wheelObjects[static_cast<std::size_t>(i)].get();
        if (!holder) continue;
        const physics::WheelSettings& w = rv->wheelSettings(i);
        // The model's wheel nearest this physics wheel, seen from above.
        int best = -1;
        float bestDistance = std::numeric_limits<float>::max();
        for (std::size_t k = 0; k < wheelNodes.size(); ++k) {
            if (used[k]) continue;
            // Height is left out because the connection point lies above the wheel's rest position
            // by the suspension's rest length.
            const Vec3 p = model.nodes[static_cast<std::size_t>(wheelNodes[k])].position;
            const float d =
                glm::length(Vec2(p.x, p.z) - Vec2(w.connectionPoint.x, w.connectionPoint.z));
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(k);
            }
        }
        // The model has run out of wheel nodes: with three nodes and four physics wheels, the last
        // in index order gets the plain cylinder.
        if (best < 0) {
            plainWheel(*holder, w.radius, build.size.x < 1.0f);
            continue;
        }
        used[static_cast<std::size_t>(best)] = true;
        const int node = wheelNodes[static_cast<std::size_t>(best)];
        GameObject& wheel = assets::spawnNode(world, model, node, &holder->transform());
        // Half the node's height serves as its radius: 0.5 on a physics wheel of 0.35 scales the
        // node by 0.7. A flat or empty node keeps its scale, which avoids dividing by zero.
        const float modelRadius = model.nodeBounds(node).extents().y;
        if (modelRadius > 1e-4f)
            wheel.transform().setLocalScale(wheel.transform().localScale() *
                                            (w.radius / modelRadius));
    }
}

void dressVehicle(GameObject& root, const std::filesystem::path& modelFile,
                  const VehicleBuild& build) {
    const assets::ModelPtr model =
        assets::AssetCache::shared().model(modelFile, build.size, root.world().log());
    dressVehicle(root, *model, build);
}

}  // namespace kits::vehicle
