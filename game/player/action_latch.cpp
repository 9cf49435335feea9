/*
 * Turns button edges into on, began and ended, computed once per button and frame and then shared
 * by all callers.
 */
#include "game/player/action_latch.h"

#include "engine/core/world.h"
#include "engine/input/virtual_controls.h"

namespace game::player {

ActionLatch::State ActionLatch::state(std::string_view button, state::PressMode mode) {
    Latch* latch = nullptr;
    for (Latch& l : mLatches)
        if (l.button == button) latch = &l;
    if (!latch) {
        mLatches.push_back(Latch{std::string(button), {}, -1, {}, false});
        latch = &mLatches.back();
    }
    const std::int64_t frame = mWorld.time().frameCount;
    // Later callers in a frame get the stored answer, so the first caller's `mode` decides.
    if (latch->frame == frame) return latch->state;
    latch->frame = frame;
    const auto& kit = mWorld.ensureSystem<engine::input::VirtualControls>();
    const bool on =
        latch->press.update(kit.buttonPressed(button), kit.buttonReleased(button), mode);
    latch->state = {on, on && !latch->wasOn, !on && latch->wasOn};
    latch->wasOn = on;
    return latch->state;
}

// Leaves wasOn alone, so the next update can still report the end.
void ActionLatch::reset(std::string_view button) {
    for (Latch& l : mLatches)
        if (l.button == button) l.press.reset();
}

}  // namespace game::player
