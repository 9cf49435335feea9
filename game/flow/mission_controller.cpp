/*
 * Resolves the controller for the current mode at each call, so callers need not cache one across
 * a mode or scene change.
 */
#include "game/flow/mission_controller.h"

#include "engine/core/world.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/game_controller.h"
#include "game/state/prefs.h"

namespace game::flow {

MissionController* activeController(engine::World& world) {
    if (world.prefs().getInt(state::prefs::kCareerMode) == state::prefs::kCareerModeOn)
        return CareerGamePlayManager::instance.get();
    return freeModeController();
}

MissionController* freeModeController() {
    // Going through Component lets the dynamic cast test the live object; an empty instance stays
    // null through both casts.
    return dynamic_cast<MissionController*>(
        static_cast<engine::Component*>(Game_Controller::instance.get()));
}

}  // namespace game::flow
