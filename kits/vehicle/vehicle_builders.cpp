/*
 * Assembles cars, bikes, walkers and paths out of components and child objects. Both vehicle
 * builders run the same sequence: chassis, physics controller, wheels, then the seat, the entry
 * trigger and the optional parts. The order matters, because the wheel step looks up the raycast
 * vehicle that the chassis step added and also fills the controller's list of wheel objects. Paths
 * are laid as new world objects, each linked to the one before it as it is made.
 */
#include "kits/vehicle/vehicle_builders.h"

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_vehicle.h"
#include "kits/vehicle/ai_vehicle.h"
#include "kits/vehicle/bike_physics.h"
#include "kits/vehicle/car_physics.h"
#include "kits/vehicle/distance_despawner.h"
#include "kits/vehicle/path_node.h"
#include "kits/vehicle/seat.h"
#include "kits/vehicle/vehicle_entry.h"
#include "kits/vehicle/vehicle_look.h"
#include "kits/vehicle/walker_ai.h"

namespace kits::vehicle {

using namespace engine;

namespace {

GameObject& child(GameObject& root, const std::string& name, const Vec3& local) {
    GameObject& o = root.world().createObject(name, &root.transform());
    o.transform().setLocalPosition(local);
    return o;
}

void buildChassis(GameObject& root, const VehicleBuild& b) {
    root.setTag("Vehicle");
    root.addComponent<physics::BoxCollider>().setSize(b.size);
    auto& body = root.addComponent<physics::RigidBody>();
    body.setMass(b.mass);
    body.setAngularDrag(0.3f);
    body.setSleepThreshold(0.15f);
    root.addComponent<physics::RaycastVehicle>();
}

void addWheels(GameObject& root, const VehicleBuild& b, std::span<const Vec3> points,
               const physics::WheelSettings& base, VehiclePhysics& controller) {
    auto* rv = root.getComponent<physics::RaycastVehicle>();
    for (std::size_t i = 0; i < points.size(); ++i) {
        physics::WheelSettings w = base;
        w.connectionPoint = points[i];
        w.radius = b.wheelRadius;
        // The sign of z alone decides: of the car's four points the first two are front wheels and
        // the last two rear.
        w.front = points[i].z > 0;
        rv->addWheel(w);
        // Each wheel object starts one rest length below its connection point, so it matches the
        // suspension at rest: -0.2 - 0.35 = -0.55 m below the origin for the default car. The list
        // keeps the order in which the wheels were added.
        if (b.wheelObjects)
            controller.wheelObjects.emplace_back(
                child(root, fmt::format("Wheel{}", i), points[i] - Vec3(0, w.restLength, 0)));
    }
}

void finish(GameObject& root, const VehicleBuild& b, Seat& seat) {
    const Vec3 half = b.size * 0.5f;
    seat.sitPoint = Ref<GameObject>(child(root, "SitPoint", {-0.25f * b.size.x, 0.1f, 0.1f}));
    // Keeps the exit 0.9 m clear of the chassis side at any width: x is -1.8 for the default car
    // (half width 0.9) and -1.15 for the default bike (0.25).
    seat.exitOffset = Vec3(-(half.x + 0.9f), 0, 0.2f);
    GameObject& volume = child(root, "EntryVolume", {0, 0, 0});
    auto& trigger = volume.addComponent<physics::BoxCollider>();
    // These are full sizes, so the trigger reaches 1.5 m beyond each side but only 0.5 m beyond
    // the other faces; around the default car it measures 4.8 x 1.9 x 5.2 m.
    trigger.setSize(b.size + Vec3(3.0f, 1.0f, 1.0f));
    trigger.setTrigger(true);
    volume.addComponent<EntryVolume>();
    if (b.traffic) root.addComponent<AIVehicle>();
    if (b.despawner) root.addComponent<DistanceDespawner>();
    if (b.engineSound) root.addComponent<audio::AudioSource>().setClip("engine_hum");
    if (!b.look.empty()) dressVehicle(root, b.look, b);
}

}  // namespace

void buildCar(GameObject& root, const VehicleBuild& b) {
    buildChassis(root, b);
    const Vec3 half = b.size * 0.5f;
    // The wheels are set in from the chassis faces: 0.12 m from the sides, 0.25 m above the
    // underside and 0.75 m from the ends. The default box gives x 0.78, y -0.2 and z 1.35.
    const float x = half.x - 0.12f;
    const float y = -half.y + 0.25f;
    const float z = half.z - 0.75f;
    const Vec3 points[] = {{-x, y, z}, {x, y, z}, {-x, y, -z}, {x, y, -z}};
    physics::WheelSettings w;
    w.restLength = 0.35f;
    w.stiffness = 25;
    w.dampingCompression = 3.0f;
    w.dampingRelaxation = 4.5f;
    w.frictionSlip = 2.0f;
    w.rollInfluence = 0.1f;
    w.maxTravel = 0.3f;
    auto& controller = root.addComponent<CarPhysics>();
    addWheels(root, b, points, w, controller);
    finish(root, b, root.addComponent<CarSeat>());
}

VehicleBuild bikeDefaults() {
    VehicleBuild b;
    b.size = {0.5f, 0.8f, 1.9f};
    b.mass = 220;
    b.wheelRadius = 0.33f;
    return b;
}

void buildBike(GameObject& root, const VehicleBuild& b) {
    buildChassis(root, b);
    const Vec3 half = b.size * 0.5f;
    const float y = -half.y + 0.2f;
    const float z = half.z - 0.3f;
    // Both wheels lie on the centre line, front first; the default bike has them at y -0.2 and z
    // 0.65 and -0.65.
    const Vec3 points[] = {{0, y, z}, {0, y, -z}};
    physics::WheelSettings w;
    w.restLength = 0.3f;
    w.stiffness = 45;
    w.dampingCompression = 4.0f;
    w.dampingRelaxation = 6.0f;
    w.frictionSlip = 2.0f;
    w.rollInfluence = 0.0f;
    w.maxTravel = 0.25f;
    auto& controller = root.addComponent<BikePhysics>();
    controller.settings.maxEngineForce = 2200;
    controller.settings.maxBrakeForce = 3500;
    controller.settings.rollingResistance = 50;
    controller.settings.maxSpeed = 100;
    controller.settings.maxSteerAngle = 30;
    controller.settings.centreOfMassShift = {0, -0.2f, 0};
    controller.settings.drive = DriveWheels::Rear;
    addWheels(root, b, points, w, controller);
    finish(root, b, root.addComponent<BikeSeat>());
}

void buildWalker(GameObject& root, const WalkerBuild& b) {
    root.setTag("Human");
    auto& capsule = root.addComponent<physics::CapsuleCollider>();
    capsule.setRadius(b.radius);
    capsule.setHeight(b.height);
    // Raised by half its height so that its lower end meets the origin: a 1.8 m walker has its
    // centre at 0.9.
    capsule.setCentre({0, b.height * 0.5f, 0});
    // Kinematic: the agent moves it, and it stays out of the walkable mesh and of pushing.
    root.addComponent<physics::RigidBody>().setKinematic(true);
    auto& agent = root.addComponent<nav::NavMeshAgent>();
    agent.setRadius(b.radius);
    agent.setHeight(b.height);
    agent.setSpeed(b.walkSpeed);
    auto& walker = root.addComponent<WalkerAI>();
    walker.walkSpeed = b.walkSpeed;
    walker.wanderRadius = b.wanderRadius;
    if (b.despawner) root.addComponent<DistanceDespawner>();
}

// The result follows the order of the points and is empty when there are none. The pointers are to
// components that live on the created objects, so they last no longer than those objects.
std::vector<PathNode*> layPath(World& world, std::span<const Vec3> points,
                               const PathLayout& layout) {
    std::vector<PathNode*> nodes;
    nodes.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        GameObject& o = world.createObject(fmt::format("{}{}", layout.name, i), layout.parent);
        o.setLayer(layout.layer);
        o.transform().setPosition(points[i]);
        if (layout.nodeRadius > 0) {
            auto& sphere = o.addComponent<physics::SphereCollider>();
            sphere.setRadius(layout.nodeRadius);
            sphere.setTrigger(true);
        }
        auto& node = o.addComponent<PathNode>();
        node.laneWidth = layout.laneWidth;
        node.mode = layout.mode;
        if (!nodes.empty()) PathNode::link(*nodes.back(), node);
        nodes.push_back(&node);
    }
    // A loop needs three nodes. With two, closing would add 1 -> 0 to the existing 0 -> 1 and run
    // the same segment back on itself; a single node would link to itself. Such short paths stay
    // open.
    if (layout.closed && nodes.size() > 2) PathNode::link(*nodes.back(), *nodes.front());
    return nodes;
}

}  // namespace kits::vehicle
