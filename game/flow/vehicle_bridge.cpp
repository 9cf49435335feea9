/*
 * Lets the vehicle kit work with either mission controller through small adapters that forward to
 * it. The bridge owns one adapter per mode and points it at the live controller on each request.
 * Entering and leaving a vehicle also switches the hero's orbit camera off and on.
 */
#include "game/flow/vehicle_bridge.h"

#include "engine/core/world.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/mission_controller.h"
#include "game/player/fly_behaviour.h"
#include "kits/behaviour/orbit_camera.h"

namespace game::flow {

kits::vehicle::GameBridge::Controller* VehicleBridge::adapt(MissionController* controller,
                                                            Adapter& adapter) {
    // An absent controller gives null rather than an adapter with no target, which the forwarding
    // methods rely on because they use target unchecked.
    if (!controller) return nullptr;
    // The returned adapter belongs to the bridge and is reused, so a later request retargets
    // pointers handed out earlier.
    adapter.target = controller;
    return &adapter;
}

kits::vehicle::GameBridge::Controller* VehicleBridge::careerController() {
    return adapt(CareerGamePlayManager::instance.get(), mCareer);
}

kits::vehicle::GameBridge::Controller* VehicleBridge::freeModeController() {
    // The namespace qualifier is needed: inside the class, the plain name would find this method
    // itself.
    return adapt(flow::freeModeController(), mFree);
}

bool VehicleBridge::heroFlies() const {
    return player::FlyBehaviour::fly;
}

void VehicleBridge::setOrbitCamera(engine::GameObject& hero, bool on) {
    // Matching on the transform's address leaves cameras that follow something else untouched.
    for (auto* orbit : hero.world().findComponents<kits::behaviour::OrbitCamera>(true))
        if (orbit->target() == &hero.transform()) orbit->setEnabled(on);
}

void VehicleBridge::heroEnteredVehicle(engine::GameObject& hero, engine::GameObject&) {
    setOrbitCamera(hero, false);
}

void VehicleBridge::heroLeftVehicle(engine::GameObject& hero, engine::GameObject&) {
    setOrbitCamera(hero, true);
}

void VehicleBridge::Adapter::setCurrentVehicle(engine::GameObject* vehicleRoot) {
    target->currentVehicle = vehicleRoot;
}

engine::GameObject* VehicleBridge::Adapter::flybutton() {
    return target->flybutton.get();
}

engine::GameObject* VehicleBridge::Adapter::getOutButton() {
    return target->getOutButton.get();
}

}  // namespace game::flow
