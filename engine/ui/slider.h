#pragma once
// A slider: a value between a minimum and a maximum, kept in range (and whole, if asked)
// whenever it or its range is set. onValueChanged is called with the new value each time the
// value really changes, by code or by dragging. Dragging maps the pointer's position across
// the rectangle onto the range, in the slider's direction.

#include "engine/ui/ui_event.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Slider : public Widget {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue() const { return mMin; }
    float maxValue() const { return mMax; }
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return mWhole; }
    void setWholeNumbers(bool on);
    Direction direction() const { return mDirection; }
    void setDirection(Direction d) { mDirection = d; }
    bool interactable() const { return mInteractable; }
    void setInteractable(bool on) { mInteractable = on; }

    float value() const { return mValue; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    UiEvent<float>& onValueChanged() { return mOnValueChanged; }

    bool handlesPointer() const override { return true; }
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

  private:
    float constrain(float v) const;
    void refit();
    void dragTo(Vec2 screenPoint);

    UiEvent<float> mOnValueChanged;
    float mMin = 0;
    float mMax = 1;
    float mValue = 0;
    bool mWhole = false;
    bool mInteractable = true;
    Direction mDirection = Direction::LeftToRight;
};

}  // namespace engine::ui
