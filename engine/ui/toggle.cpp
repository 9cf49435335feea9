/*
 * Stores the new state before calling listeners; a click goes through setIsOn() as well.
 */
#include "engine/ui/toggle.h"

namespace engine::ui {

void Toggle::setIsOn(bool on) {
    if (on == mOn) return;
    mOn = on;
    mOnValueChanged.invoke(mOn);
}

bool Toggle::click() {
    if (!mInteractable || !isActiveAndEnabled()) return false;
    setIsOn(!mOn);
    return true;
}

}  // namespace engine::ui
