/*
 * Looks up the cameras of the main camera's rig once, at construction, and switches between follow
 * and orbit by enabling one and disabling the other. It holds plain pointers and owns nothing, so
 * callers build one where they need it.
 */
#include "game/flow/cut_scene_cameras.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "kits/behaviour/orbit_camera.h"
#include "kits/camera/smooth_follow.h"
#include "kits/vehicle/vehicle_camera.h"

namespace game::flow {

CutSceneCameras::CutSceneCameras(engine::GameObject* mainCamera) {
    // A null rig leaves all four pointers null, which turns follow and giveBack into no-ops.
    if (!mainCamera) return;
    followCamera = mainCamera->getComponentInChildren<kits::camera::SmoothFollow>(true);
    orbitCamera = mainCamera->getComponentInChildren<kits::behaviour::OrbitCamera>(true);
    vehicleCamera = mainCamera->getComponentInChildren<kits::vehicle::VehicleCamera>(true);
    camera = mainCamera->getComponentInChildren<engine::render::Camera>(true);
}

void CutSceneCameras::follow(engine::GameObject* target) {
    if (followCamera) {
        followCamera->setTarget(target);
        followCamera->setEnabled(true);
    }
    if (orbitCamera) orbitCamera->setEnabled(false);
}

void CutSceneCameras::giveBack() {
    if (followCamera) followCamera->setEnabled(false);
    if (orbitCamera) orbitCamera->setEnabled(true);
}

}  // namespace game::flow
