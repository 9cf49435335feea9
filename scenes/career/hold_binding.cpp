#include "scenes/career/hold_binding.h"

#include "engine/core/world.h"
#include "engine/input/virtual_controls.h"

namespace scenes {

void HoldBinding::onFrame() {
    auto& kit = world().ensureSystem<engine::input::VirtualControls>();
    if (kit.buttonPressed(mButton) && mPress) mPress();
    if (kit.buttonReleased(mButton) && mRelease) mRelease();
}

}  // namespace scenes
