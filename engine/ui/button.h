#pragma once
// A button: a press and a release over it with the same pointer is a click, and a click
// calls its bindings in order, but only while the button is interactable and its component
// is active and enabled. A button that is not interactable still catches the pointer, so a
// greyed-out button never lets a touch through to whatever lies under it.

#include "engine/ui/ui_event.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Button : public Widget {
  public:
    enum class State { Normal, Pressed, Disabled };

    bool interactable() const { return mInteractable; }
    void setInteractable(bool on);
    State state() const;

    UiEvent<>& onClick() { return mOnClick; }
    // Calls the bindings if the button may be clicked now; returns whether it did.
    bool click();

    bool handlesPointer() const override { return true; }
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;
    void onPointerCancel(std::int64_t) override;
    void onDisable() override;

  private:
    UiEvent<> mOnClick;
    bool mInteractable = true;
    bool mPressed = false;
};

}  // namespace engine::ui
