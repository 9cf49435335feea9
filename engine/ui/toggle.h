#pragma once
// A toggle: on or off, flipped by a click while interactable; onValueChanged is called with
// the new state whenever it really changes.

#include "engine/ui/ui_event.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Toggle : public Widget {
  public:
    bool isOn() const { return mOn; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { mOn = on; }
    bool interactable() const { return mInteractable; }
    void setInteractable(bool on) { mInteractable = on; }
    UiEvent<bool>& onValueChanged() { return mOnValueChanged; }
    // Flips the state if the toggle may be used now; returns whether it did.
    bool click();

    bool handlesPointer() const override { return true; }
    void onPointerClick(const PointerEvent&) override { click(); }

  private:
    UiEvent<bool> mOnValueChanged;
    bool mOn = false;
    bool mInteractable = true;
};

}  // namespace engine::ui
