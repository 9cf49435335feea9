#include "scenes/career/hold_binding.h"

#include "engine/core/world.h"
#include "game/player/action_latch.h"
#include "game/state/accessibility.h"

namespace scenes {

void HoldBinding::onFrame() {
    // Held, or toggled by taps, as the player chose for this button.
    const auto mode = game::state::pressModeOf(game::state::readAccessibility(world()), mButton);
    const auto s = world().ensureSystem<game::player::ActionLatch>().state(mButton, mode);
    if (s.began) {
        mHeld = true;
        if (mPress) mPress();
    }
    if (s.ended) {
        mHeld = false;
        if (mRelease) mRelease();
    }
}

void HoldBinding::onDisable() {
    if (!mHeld) return;
    mHeld = false;
    // A toggled action hidden with its button (the pause, the level's end) ends with it.
    if (auto* latch = world().system<game::player::ActionLatch>()) latch->reset(mButton);
    if (mRelease) mRelease();
}

}  // namespace scenes
