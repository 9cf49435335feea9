/*
 * Switches on the live career controller's award panel; with no controller or no panel it changes
 * nothing and returns false.
 */
#include "game/services/career_award.h"

#include "game/flow/career_game_play_manager.h"

namespace game::services {

bool activateCareerAwardPanel() {
    flow::CareerGamePlayManager* career = flow::CareerGamePlayManager::instance.get();
    if (!career) return false;
    engine::GameObject* panel = career->dialogaward.get();
    if (!panel) return false;
    panel->setActive(true);
    return true;
}

}  // namespace game::services
