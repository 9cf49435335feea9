/*
 * Registers one manager as the shared instance and takes vehicles and walkers off the live counts;
 * the camera and followed-object questions fall back to the main camera and the player.
 */
#include "kits/vehicle/traffic_manager.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace kits::vehicle {

using namespace engine;

render::Camera* TrafficManager::camera() const {
    if (render::Camera* c = playerCamera.get()) return c;
    return render::Camera::main(world());
}

GameObject* TrafficManager::followed() const {
    if (GameObject* o = cameraTarget.get()) return o;
    return player.get();
}

void TrafficManager::vehicleRemoved() {
    liveVehicles = std::max(liveVehicles - 1, 0);
}

void TrafficManager::walkerRemoved() {
    liveWalkers = std::max(liveWalkers - 1, 0);
}

void TrafficManager::onCreate() {
    if (instance && instance.get() != this) {
        world().log().warn(
            "TrafficManager on '{}': '{}' already keeps the traffic, this one "
            "stays idle",
            gameObject().name(), instance->gameObject().name());
        return;
    }
    instance = Ref<TrafficManager>(this);
}

// Only the registered manager clears the instance, so destroying an idle duplicate leaves the
// working one in place.
void TrafficManager::onDestroy() {
    if (instance.get() == this) instance.reset();
}

}  // namespace kits::vehicle
