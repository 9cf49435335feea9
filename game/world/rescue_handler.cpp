/*
 * Publishes itself as the shared instance on creation and reads the stored level once at start;
 * PickAnimals uses that cached number as an index into animalPickByRobot, so a level stored later
 * is not seen.
 */
#include "game/world/rescue_handler.h"

#include "engine/core/world.h"
#include "game/state/prefs.h"

namespace game::world {

void RescueHandler::onCreate() {
    instance = this;
    defineOperation("PickAnimals", [this] { PickAnimals(); });
}

void RescueHandler::onStart() {
    currentLevel = world().prefs().getInt(state::prefs::kClevels);
}

void RescueHandler::onDestroy() {
    // Only the current holder clears the shared reference, so a handler destroyed after another
    // has taken its place leaves the newer one registered.
    if (instance.get() == this) instance.reset();
}

void RescueHandler::PickAnimals() {
    if (engine::GameObject* s = stretcher.get()) s->setActive(true);
    // A stored level with no animal of its own puts out the stretcher alone.
    if (currentLevel < 0 || currentLevel >= static_cast<int>(animalPickByRobot.size())) {
        world().log().warn("RescueHandler: no animal for level {}", currentLevel);
        return;
    }
    if (engine::GameObject* a = animalPickByRobot[static_cast<std::size_t>(currentLevel)].get())
        a->setActive(true);
}

}  // namespace game::world
