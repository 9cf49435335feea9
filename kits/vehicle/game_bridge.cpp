/*
 * Chooses the gameplay controller afresh from the stored preference at each call, and finds the
 * bridge among the world's systems.
 */
#include "kits/vehicle/game_bridge.h"

#include "engine/core/world.h"

namespace kits::vehicle {

GameBridge::Controller* GameBridge::activeController(engine::World& world) {
    return world.prefs().getInt(kCareerModeKey, 0) == 1 ? careerController() : freeModeController();
}

GameBridge* GameBridge::of(engine::World& world) {
    return world.system<GameBridge>();
}

}  // namespace kits::vehicle
