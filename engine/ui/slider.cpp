/*
 * Keeps a value within a range and tells listeners when it changes. The range and whole-number
 * setters put the current value through setValue() again, so narrowing the range can itself raise
 * the event. Presses and drags become a fraction of the rectangle and end in setValue() too.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

float Slider::constrain(float v) const {
    // Replaced first, since a NaN would pass through the clamp.
    if (std::isnan(v)) v = mMin;
    // The ends may be given in reverse, but std::clamp needs them in order.
    const float lo = std::min(mMin, mMax);
    const float hi = std::max(mMin, mMax);
    v = std::clamp(v, lo, hi);
    if (mWhole) {
        // The bounds round inwards: in 0.5 to 3.6, a value of 3.6 rounds to 4 and is brought back
        // to 3.
        const float wlo = std::ceil(lo);
        const float whi = std::floor(hi);
        // A range holding no whole number leaves the value at its lower end.
        v = wlo <= whi ? std::clamp(std::round(v), wlo, whi) : lo;
    }
    return v;
}

void Slider::refit() {
    setValue(mValue);
}

void Slider::setMinValue(float v) {
    mMin = v;
    refit();
}

void Slider::setMaxValue(float v) {
    mMax = v;
    refit();
}

void Slider::setWholeNumbers(bool on) {
    mWhole = on;
    refit();
}

void Slider::setValue(float v) {
    const float next = constrain(v);
    if (next == mValue) return;
    // Stored before the call, so a listener reading value() sees the new one.
    mValue = next;
    mOnValueChanged.invoke(mValue);
}

void Slider::setValueWithoutNotify(float v) {
    mValue = constrain(v);
}

float Slider::normalizedValue() const {
    if (mMax == mMin) return 0;
    return clamp01((mValue - mMin) / (mMax - mMin));
}

void Slider::setNormalizedValue(float t) {
    setValue(lerp(mMin, mMax, clamp01(t)));
}

void Slider::dragTo(Vec2 p) {
    if (!mInteractable) return;
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->screenRect();
    float t = 0;
    switch (mDirection) {
        case Direction::LeftToRight:
            t = r.width != 0 ? (p.x - r.x) / r.width : 0;
            break;
        case Direction::RightToLeft:
            t = r.width != 0 ? 1 - (p.x - r.x) / r.width : 0;
            break;
        case Direction::BottomToTop:
            t = r.height != 0 ? (p.y - r.y) / r.height : 0;
            break;
        case Direction::TopToBottom:
            t = r.height != 0 ? 1 - (p.y - r.y) / r.height : 0;
            break;
    }
    // A pointer beyond the rectangle gives a fraction outside 0..1, which is clamped here.
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) {
    dragTo(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
    dragTo(e.position);
}

}  // namespace engine::ui
