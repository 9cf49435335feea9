/*
 * Keeps one tour sequence going: onFrame starts it while repeat is clear, and the sequence clears
 * repeat at its end, so a later frame starts the next.
 */
#include "game/player/target_switching.h"

#include "engine/core/world.h"
#include "kits/camera/smooth_follow.h"

namespace game::player {

using namespace engine;

void targetSwitching::onStart() {
    if (targets.size() < std::size(kHolds))
        world().log().warn(
            "targetSwitching on '{}': {} of {} places set; the missing ones are "
            "skipped and the camera stays on the last one",
            gameObject().name(), targets.size(), std::size(kHolds));
}

void targetSwitching::onFrame() {
    if (repeat) return;
    repeat = true;
    mTour = startSequence(tour());
}

void targetSwitching::onDisable() {
    if (mTour) stopSequence(mTour);
    // The stopped sequence never reaches its own reset, so repeat is cleared here.
    mTour = 0;
    repeat = false;
}

void targetSwitching::follow(std::size_t index) {
    if (index >= targets.size() || !targets[index].get()) return;
    if (auto* camera = getComponent<kits::camera::SmoothFollow>())
        camera->setTarget(targets[index].get());
}

// One round lasts 3 + 6 + 9 + 12 + 15 + 18 = 63 seconds, missing places included.
Sequence targetSwitching::tour() {
    co_await wait::realSeconds(kLeadIn);
    for (std::size_t i = 0; i < std::size(kHolds); ++i) {
        follow(i);
        co_await wait::realSeconds(kHolds[i]);
    }
    repeat = false;
}

}  // namespace game::player
