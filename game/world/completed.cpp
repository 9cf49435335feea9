/*
 * Reacts to a zone tagged "Completed" by showing the get-out button, scheduling the mission's
 * success, stopping the mission vehicle and, after a delay, calling getOutVehicle.
 */
#include "game/world/completed.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/flow/mission_controller.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/vehicle_control.h"
#include "kits/vehicle/vehicle_physics.h"

namespace game::world {

using engine::GameObject;

void completed::onCreate() {
    // The name must equal the string passed to invoke in onTriggerStay, or the delayed call would
    // not reach this method.
    defineOperation("getoutVehicle", [this] { getoutVehicle(); });
}

void completed::onTriggerStay(engine::physics::Collider& other) {
    GameObject& zone = other.gameObject();
    if (!zone.compareTag("Completed")) return;
    flow::MissionController* controller = flow::activeController(world());
    GameObject* vehicle = nullptr;
    if (controller) {
        if (GameObject* b = controller->getOutButton.get()) b->setActive(true);
        controller->successAfter(5);
        vehicle = controller->missionVehicle.get();
    }
    if (vehicle) {
        if (auto* car = vehicle->getComponentInChildren<kits::vehicle::VehiclePhysics>(true))
            car->setEnabled(false);
        // A kinematic body no longer answers to forces, so the vehicle does not roll on once its
        // physics component is off.
        if (auto* body = vehicle->getComponentInChildren<engine::physics::RigidBody>(true))
            body->setKinematic(true);
    }
    // Stay events repeat while the overlap lasts; switching the zone off keeps success and the
    // exit from being scheduled again.
    zone.setActive(false);
    world().ensureSystem<kits::markers::ScreenMarkers>().hideCurrent();
    invoke("getoutVehicle", 1);
}

void completed::getoutVehicle() {
    if (auto* control = kits::vehicle::VehicleControl::instance.get()) control->getOutVehicle();
}

}  // namespace game::world
