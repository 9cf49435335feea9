/*
 * Tracks the pressed state and fires the click bindings. Pointer events set or clear mPressed,
 * while a click, from the pointer or from code, goes through click(), which checks that the button
 * may act.
 */
#include "engine/ui/button.h"

namespace engine::ui {

void Button::setInteractable(bool on) {
    mInteractable = on;
    // A press in progress must not show again when the button is made interactable later.
    if (!on) mPressed = false;
}

Button::State Button::state() const {
    if (!mInteractable) return State::Disabled;
    return mPressed ? State::Pressed : State::Normal;
}

bool Button::click() {
    if (!mInteractable || !isActiveAndEnabled()) return false;
    mOnClick.invoke();
    return true;
}

void Button::onPointerDown(const PointerEvent&) {
    if (mInteractable) mPressed = true;
}

void Button::onPointerUp(const PointerEvent&) {
    mPressed = false;
}

void Button::onPointerClick(const PointerEvent&) {
    click();
}

void Button::onPointerCancel(std::int64_t) {
    mPressed = false;
}

void Button::onDisable() {
    mPressed = false;
}

}  // namespace engine::ui
