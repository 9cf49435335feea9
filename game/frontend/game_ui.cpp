/*
 * Switches the HUD between driving and walking controls by turning one of two panels on and the
 * other off. The wait methods reach the switches through operation names registered in onCreate,
 * so they need onCreate to have run first.
 */
#include "game/frontend/game_ui.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "kits/vehicle/traffic_manager.h"

namespace game::frontend {

using namespace engine;

namespace {
constexpr const char* kEnable = "enableUIVehicles";
constexpr const char* kDisable = "disableUIVehicles";
}  // namespace

void GameUI::onCreate() {
    defineOperation(kEnable, [this] { enableUIVehicles(); });
    defineOperation(kDisable, [this] { disableUIVehicles(); });
    defineOperation("waitUIEnable", [this] { waitUIEnable(); });
    defineOperation("waitUIDisable", [this] { waitUIDisable(); });
    defineOperation("ShowVehicleUI", [this] { ShowVehicleUI(); });
    defineOperation("ShowMiniMapUI", [this] { ShowMiniMapUI(); });
}

// Starts on foot whatever the scene had active, then takes the followed object and the camera from
// the live traffic manager. With no manager, both refs stay as they were.
void GameUI::onStart() {
    disableUIVehicles();
    if (const auto* tm = kits::vehicle::TrafficManager::instance.get()) {
        player = Ref<GameObject>(tm->followed());
        if (render::Camera* cam = tm->camera()) camera = Ref<GameObject>(cam->gameObject());
    }
}

void GameUI::waitUIEnable() {
    invoke(kEnable, 3.0f);
}

void GameUI::waitUIDisable() {
    invoke(kDisable, 2.0f);
}

// Each panel is tested on its own, so a missing one does not stop the other from switching.
void GameUI::enableUIVehicles() {
    if (GameObject* v = panels.vehicleControl.get()) v->setActive(true);
    if (GameObject* p = panels.playerControl.get()) p->setActive(false);
}

void GameUI::disableUIVehicles() {
    if (GameObject* v = panels.vehicleControl.get()) v->setActive(false);
    if (GameObject* p = panels.playerControl.get()) p->setActive(true);
}

}  // namespace game::frontend
