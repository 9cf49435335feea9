#include "scenes/career/hold_binding.h"

#include "engine/core/world.h"
#include "engine/input/virtual_controls.h"

namespace scenes {

void HoldBinding::onFrame() {
    auto& kit = world().ensureSystem<engine::input::VirtualControls>();
    if (kit.buttonPressed(mButton)) {
        mHeld = true;
        if (mPress) mPress();
    }
    if (kit.buttonReleased(mButton)) {
        mHeld = false;
        if (mRelease) mRelease();
    }
}

void HoldBinding::onDisable() {
    if (!mHeld) return;
    mHeld = false;
    if (mRelease) mRelease();
}

}  // namespace scenes
