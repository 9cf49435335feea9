/*
 * Runs a timed shot of one target and then returns the view to play. Enabling takes the camera,
 * hides the HUD and schedules disableScene, which gives both back; with no target it is called
 * directly. Holding and releasing the vehicle depend on the same mission test, so a car held at
 * the start is released at the end.
 */
#include "game/flow/cut_scene1.h"

#include "engine/core/world.h"
#include "game/flow/cut_scene_cameras.h"
#include "game/flow/mission_controller.h"
#include "game/state/global_script.h"
#include "game/state/prefs.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/vehicle_physics.h"

namespace game::flow {

using engine::GameObject;
using kits::markers::ScreenMarkers;

void CutScene1::onCreate() {
    levelindex = world().prefs().getInt(state::prefs::kCareerLevel);
    defineOperation("disableScene", [this] { disableScene(); });
}

// Either source is enough: the current level number, or the career level that was read once at
// creation.
bool CutScene1::drivingMission() const {
    return state::Global_Script::CurrLevelPlay == 2 || levelindex == 2;
}

void CutScene1::holdMissionVehicle(bool drivable) {
    MissionController* c = activeController(world());
    GameObject* vehicle = c ? c->missionVehicle.get() : nullptr;
    if (!vehicle) return;
    if (auto* car = vehicle->getComponentInChildren<kits::vehicle::VehiclePhysics>(true))
        car->setEnabled(drivable);
}

void CutScene1::onEnable() {
    GameObject* shown = target.get();
    if (!shown) {
        world().log().warn("CutScene1 '{}': no target to show; control returns at once",
                           gameObject().name());
        disableScene();
        return;
    }
    ScreenMarkers::showMarkerOf(*shown);
    if (MissionController* c = activeController(world())) c->ClearUI(true);
    // The car waits for the shot that introduces it.
    if (drivingMission()) holdMissionVehicle(false);
    CutSceneCameras(mainCamera.get()).follow(shown);
    invoke("disableScene", kShotSeconds);
}

void CutScene1::disableScene() {
    // Drops a pending timed call, so ending the shot early does not run this a second time.
    cancelInvoke("disableScene");
    CutSceneCameras(mainCamera.get()).giveBack();
    if (GameObject* p = player.get()) p->setActive(true);
    if (MissionController* c = activeController(world())) c->ClearUI(false);
    if (drivingMission()) holdMissionVehicle(true);
}

// The marker is taken down here and not in disableScene, so the end of the shot alone leaves it
// up.
void CutScene1::onDisable() {
    if (GameObject* shown = target.get()) ScreenMarkers::hideMarkerOf(*shown);
}

}  // namespace game::flow
