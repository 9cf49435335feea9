/*
 * Stages the phone call from its opening shot to the return of control. Enabling registers the
 * scene as the active call and points the follow camera at the first target; attendCall then
 * splits the screen and starts the timed steps that lead to Conversation_Script. objectDisable is
 * the common exit, reached from the conversation when it closes and from attendCall when a needed
 * part is absent.
 */
#include "game/flow/cut_scene_statement.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/flow/conversation_script.h"
#include "game/flow/cut_scene_cameras.h"
#include "game/flow/mission_controller.h"
#include "game/state/global_script.h"
#include "game/state/prefs.h"
#include "kits/behaviour/orbit_camera.h"
#include "kits/camera/smooth_follow.h"
#include "kits/vehicle/vehicle_camera.h"

namespace game::flow {

using engine::GameObject;
using state::Global_Script;
namespace prefs = state::prefs;

namespace {
engine::anim::Animator* animatorOf(GameObject* o) {
    return o ? o->getComponentInChildren<engine::anim::Animator>(true) : nullptr;
}

// The index must be in range and the text not empty: with the lines "a" and "", index 0 passes
// while 1, 2 and -1 fail.
bool hasLine(const std::vector<std::string>& lines, int i) {
    return i >= 0 && i < static_cast<int>(lines.size()) &&
           !lines[static_cast<std::size_t>(i)].empty();
}
}  // namespace

void cutSceneStatement::onCreate() {
    defineOperation("showStatement", [this] { showStatement(); });
    defineOperation("callStatementPanel", [this] { callStatementPanel(); });
}

void cutSceneStatement::onEnable() {
    instance = this;
    registerActive();
    CutSceneCameras cams(mainCamera.get());
    // With nothing to show the orbit camera keeps the hero rather than freezing the view.
    GameObject* view = target.empty() ? nullptr : target[0].get();
    if (!view) return;
    cams.follow(view);
    if (cams.vehicleCamera) cams.vehicleCamera->setEnabled(false);
}

void cutSceneStatement::onDestroy() {
    // A scene enabled later may hold instance by now, and that one must be kept.
    if (instance.get() == this) instance.reset();
    unregisterActive();
}

int cutSceneStatement::chosenConversation() const {
    auto& store = world().prefs();
    int chosen = -1;
    if (store.getInt(prefs::kCutScene0) == prefs::kCutSceneArmed) chosen = 0;
    // The later test wins, so with both missions armed the result is 1.
    if (store.getInt(prefs::kCutScene1) == prefs::kCutSceneArmed) chosen = 1;
    // In the career neither mission is armed in the store: a value left by another scene
    // would type the other mission's conversation, so this scene's own one is used.
    return chosen >= 0 ? chosen : conversation;
}

// Gives the reason for the log, or null when the call can run. Both lines need text at the same
// index, since Conversation_Script types them with one n.
const char* cutSceneStatement::missingPart() const {
    if (!driverCamera) return "no second camera";
    const Conversation_Script* talk = Conversation_Script::instance.get();
    const int i = chosenConversation();
    if (!talk || !hasLine(talk->bottomstatements, i) || !hasLine(talk->bottomstatements1, i))
        return "no conversation text";
    return nullptr;
}

void cutSceneStatement::attendCall() {
    if (const char* missing = missingPart()) {
        world().log().warn("Cut scene '{}': {}; control returns at once", gameObject().name(),
                           missing);
        // onEnable may have handed the view to the follow camera, so the orbit camera gets it back
        // before the scene switches itself off.
        CutSceneCameras(mainCamera.get()).giveBack();
        objectDisable();
        gameObject().setActive(false);
        return;
    }
    // missingPart has already ruled out an unset driverCamera, so it is used here without a test.
    driverCamera->setActive(true);
    CutSceneCameras cams(mainCamera.get());
    cams.giveBack();
    if (cams.camera) cams.camera->setViewport({0.52f, 0, 0.48f, 1});
    if (GameObject* p = player.get()) {
        p->setActive(true);
        if (auto* a = animatorOf(p)) a->setBool("Call", true);
    }
    refShowStatement();
}

void cutSceneStatement::refShowStatement() {
    // The index is stored now and read by Conversation_Script 6 s later, after waits of 5 s and 1
    // s. The continue button follows 12 s after that, 18 s from the start of the call.
    Global_Script::CutSceneVar = chosenConversation();
    invoke("showStatement", 5);
}

void cutSceneStatement::showStatement() {
    if (GameObject* panel = statmentPanelObj.get()) panel->setActive(true);
    invoke("callStatementPanel", 1);
}

void cutSceneStatement::callStatementPanel() {
    if (Conversation_Script* talk = Conversation_Script::instance.get()) talk->showStatement();
}

void cutSceneStatement::objectDisable() {
    // Drops both waiting steps, so a call that ends early cannot bring the panel up afterwards.
    cancelInvoke();
    if (GameObject* d = driverCamera.get()) d->setActive(false);
    if (auto* a = animatorOf(player.get())) a->setBool("Call", false);
    if (GameObject* cam = mainCamera.get())
        if (auto* c = cam->getComponentInChildren<engine::render::Camera>(true))
            c->setViewport({0, 0, 1, 1});
    if (MissionController* c = activeController(world())) {
        c->diableStatements(false);
        if (GameObject* j = c->playerJoystick.get()) j->setActive(true);
        c->ClearUI(false);
        c->disbaleAllTargets();
    }
    if (GameObject* r = robberobj.get()) r->setActive(false);
    if (GameObject* r = robberobj1.get()) r->setActive(true);
}

}  // namespace game::flow
