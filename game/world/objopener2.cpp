/*
 * Runs two timed operations set up in onStart: one switches the AI actor on, the other repeatedly
 * switches path pieces by their distance from this object.
 */
#include "game/world/objopener2.h"

#include "engine/core/math.h"

namespace game::world {

void objopener2::onCreate() {
    defineOperation("wait", [this] { wait(); });
    defineOperation("checkPaths", [this] { checkPaths(); });
}

void objopener2::onStart() {
    invoke("wait", 3);
    invokeRepeating("checkPaths", 2, 2);
}

void objopener2::wait() {
    if (engine::GameObject* actor = ai.get()) actor->setActive(true);
}

void objopener2::checkPaths() {
    const engine::Vec3 here = transform().position();
    for (const auto& ref : paths) {
        engine::GameObject* piece = ref.get();
        if (!piece) continue;
        dist = glm::distance(here, piece->transform().position());
        // The comparison is strict, so a piece exactly at the limit is off, and a limit of 0 turns
        // every piece off.
        piece->setActive(dist < static_cast<float>(checkPathDistance));
    }
}

}  // namespace game::world
