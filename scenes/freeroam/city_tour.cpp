/*
 * Polls the panels each frame and passes the main camera between the hero's orbit camera and a
 * follow camera with a target switcher beside it. The two edges of that state are begin and end,
 * and mTouring tells which side the tour is on. Because other shots use the same follow camera,
 * begin checks that it is free and end checks that it is still the tour's before giving the view
 * back.
 */
#include "scenes/freeroam/city_tour.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/flow/game_controller.h"
#include "game/flow/statement.h"
#include "game/player/target_switching.h"
#include "kits/behaviour/orbit_camera.h"
#include "kits/camera/smooth_follow.h"

namespace scenes {

using namespace engine;

namespace {
// An empty reference counts as not up, as does an active object under an inactive parent.
bool up(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o && o->activeInHierarchy();
}
}  // namespace

bool CityTour::panelUp() const {
    return up(pausePanel) || (up(statementPanel) && up(openingText));
}

void CityTour::onFrame() {
    const bool wanted = panelUp();
    // When begin backs out, mTouring stays false, so the start is tried again each frame for as
    // long as the panel is up.
    if (wanted && !mTouring) begin();
    if (!wanted && mTouring) end();
}

// Once disabled, the component gets no further frame in which to notice the panel closing, so the
// tour is wound up here.
void CityTour::onDisable() {
    if (mTouring) end();
}

void CityTour::begin() {
    auto* camera = follow.get();
    auto* switcher = tour.get();
    // A cut scene's shot owns the follow camera while it runs.
    if (!camera || !switcher || camera->enabled()) return;
    mTouring = true;
    kits::behaviour::OrbitCamera* o = orbit.get();
    mOrbitWasOn = o && o->enabled();
    if (o) o->setEnabled(false);
    // The lead-in holds the view the panel opened on.
    camera->setTarget(nullptr);
    camera->setEnabled(true);
    switcher->setEnabled(true);
    world().log().info("City tour starts");
}

void CityTour::end() {
    // Cleared ahead of the early returns, so a tour ends once even when the camera can't be handed
    // back.
    mTouring = false;
    world().log().info("City tour ends");
    auto* switcher = tour.get();
    if (switcher) switcher->setEnabled(false);
    auto* camera = follow.get();
    if (!camera || !switcher) return;
    // Taken over by another shot while the panel was up: that shot gives the camera back.
    const GameObject* shown = camera->target.get();
    // No target counts as the tour's own, since that is the lead-in state begin leaves behind.
    const bool ours =
        !shown || std::any_of(switcher->targets.begin(), switcher->targets.end(),
                              [shown](const Ref<GameObject>& t) { return t.get() == shown; });
    if (!ours) return;
    camera->setTarget(nullptr);
    camera->setEnabled(false);
    if (auto* o = orbit.get(); o && mOrbitWasOn) o->setEnabled(true);
}

void buildCityTour(World& world, game::flow::Game_Controller& m, game::flow::Statement& s) {
    GameObject* rig = m.playerCamera.get();
    auto* orbit = rig ? rig->getComponentInChildren<kits::behaviour::OrbitCamera>(true) : nullptr;
    Transform* cameraTransform = rig ? rig->transform().find("CameraRig/Main Camera") : nullptr;
    if (!cameraTransform) {
        world.log().warn("City tour: no main camera under the camera rig; no tour");
        return;
    }
    GameObject& camera = cameraTransform->gameObject();
    auto* follow = camera.getComponent<kits::camera::SmoothFollow>();
    // An existing follow camera is reused as it stands. One added here starts disabled, because
    // begin reads an enabled one as another shot in progress.
    if (!follow) {
        follow = &camera.addComponent<kits::camera::SmoothFollow>();
        follow->setEnabled(false);
    }
    auto& switcher = camera.addComponent<game::player::targetSwitching>();
    switcher.setEnabled(false);
    // The limit is on the index, so an empty entry among the first five shortens the tour and does
    // not let the sixth point in.
    for (std::size_t i = 0; i < m.missionCollectors.size() && i < 5; ++i)
        if (GameObject* point = m.missionCollectors[i].get()) switcher.targets.emplace_back(*point);

    GameObject& owner = world.createObject("CityTour");
    auto& tour = owner.addComponent<CityTour>();
    tour.pausePanel = m.pausePanel;
    tour.statementPanel = s.statementPanel;
    // Without this text openingText stays empty, and then only the pause panel can start the tour.
    if (auto* text = s.missionbottom.get()) tour.openingText = text->gameObject();
    tour.tour = switcher;
    tour.follow = *follow;
    if (orbit) tour.orbit = *orbit;
}

}  // namespace scenes
