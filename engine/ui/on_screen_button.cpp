/*
 * Holds a named kit button down while one pointer owns the widget. Lifting, sliding off,
 * cancelling, disabling and renaming all end in release(), which does nothing unless a pointer is
 * held.
 */
#include "engine/ui/on_screen_button.h"

#include "engine/core/world.h"
#include "engine/input/virtual_controls.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void OnScreenButton::setButtonName(std::string name) {
    // Must come before the rename, as release() lets go of the button by its current name.
    release();
    mName = std::move(name);
}

void OnScreenButton::release() {
    if (!mPointer) return;
    mPointer.reset();
    if (auto* kit = world().system<input::VirtualControls>()) kit->releaseButton(mName);
}

void OnScreenButton::onPointerDown(const PointerEvent& e) {
    if (mPointer) return;
    mPointer = e.pointerId;
    world().ensureSystem<input::VirtualControls>().pressButton(mName);
}

void OnScreenButton::onPointerUp(const PointerEvent& e) {
    if (mPointer == e.pointerId) release();
}

void OnScreenButton::onDrag(const PointerEvent& e) {
    if (mPointer != e.pointerId) return;
    const RectTransform* rt = rectTransform();
    // Sliding back on does not press again; that takes a new pointer down.
    if (rt && !rt->screenRect().contains(e.position)) release();
}

void OnScreenButton::onPointerCancel(std::int64_t pointerId) {
    if (mPointer == pointerId) release();
}

void OnScreenButton::onDisable() {
    release();
}

}  // namespace engine::ui
