/*
 * Turns one pointer's position into a stick value and passes it to two named kit axes and an
 * optional knob. A press claims the stick; it and later drags of the same pointer go through
 * moveTo(), which stores the value and calls publish(). Releasing publishes zero by the same path.
 */
#include "engine/ui/on_screen_joystick.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/virtual_controls.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void OnScreenJoystick::setAxisNames(std::string horizontal, std::string vertical) {
    // Centres the axes under their old names first; otherwise a deflected one would keep its last
    // value.
    release();
    mHorizontal = std::move(horizontal);
    mVertical = std::move(vertical);
}

void OnScreenJoystick::setKnob(RectTransform* knob) {
    mKnob = Ref<RectTransform>(knob);
    if (knob) knob->setAnchoredPosition(mValue * mRange);
}

float OnScreenJoystick::deadZone() const {
    if (mDeadZone) return std::clamp(*mDeadZone, 0.0f, 0.99f);
    if (const auto* in = world().system<input::Input>())
        return in->bindings().touch.joystickDeadZone;
    return 0;
}

void OnScreenJoystick::moveTo(Vec2 p) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Placement place = rt->placement();
    // Dividing by pixels per unit makes a drag count the same at different screen scales: 120
    // pixels at scale 2 is 60 units, or 0.6 of a range of 100. The floor avoids dividing by zero.
    const Vec2 offsetUnits =
        (p - place.rect.center()) / glm::max(place.unitScale, Vec2(1e-6f, 1e-6f));
    Vec2 v = offsetUnits / mRange;
    if (mAxes == Axes::OnlyHorizontal) v.y = 0;
    if (mAxes == Axes::OnlyVertical) v.x = 0;
    const float len = glm::length(v);
    if (len > 1) v /= len;
    // Values past the dead zone are not rescaled: with a zone of 0.2 the stick steps from 0
    // straight to 0.2.
    mValue = len < deadZone() ? Vec2(0, 0) : v;
    publish();
}

void OnScreenJoystick::publish() {
    // Centring needs no kit where there is none yet; a deflection makes one.
    auto* kit = world().system<input::VirtualControls>();
    if (!kit && mValue != Vec2(0, 0)) kit = &world().ensureSystem<input::VirtualControls>();
    if (kit) {
        kit->setAxis(mHorizontal, mValue.x);
        kit->setAxis(mVertical, mValue.y);
    }
    if (RectTransform* knob = mKnob.get()) knob->setAnchoredPosition(mValue * mRange);
}

void OnScreenJoystick::release() {
    mPointer.reset();
    mValue = Vec2(0, 0);
    publish();
}

void OnScreenJoystick::onPointerDown(const PointerEvent& e) {
    if (mPointer) return;  // one finger steers a stick
    mPointer = e.pointerId;
    moveTo(e.position);
}

void OnScreenJoystick::onDrag(const PointerEvent& e) {
    if (mPointer == e.pointerId) moveTo(e.position);
}

void OnScreenJoystick::onPointerUp(const PointerEvent& e) {
    if (mPointer == e.pointerId) release();
}

void OnScreenJoystick::onPointerCancel(std::int64_t pointerId) {
    if (mPointer == pointerId) release();
}

void OnScreenJoystick::onDisable() {
    release();
}

}  // namespace engine::ui
