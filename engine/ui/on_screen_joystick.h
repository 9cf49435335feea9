#pragma once
// An on-screen stick: a region of the interface that turns a pointer dragged from its centre
// into two named axes of the joystick kit, clamped to the unit circle (movementRange canvas
// units of drag is full deflection). An optional knob object follows the drag. Releasing the
// stick (the pointer lifting, the stick being hidden, or release() from code) centres it
// and sets both axes to 0 at once.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class RectTransform;

class OnScreenJoystick : public Widget {
  public:
    enum class Axes { Both, OnlyHorizontal, OnlyVertical };

    const std::string& horizontalAxisName() const { return mHorizontal; }
    const std::string& verticalAxisName() const { return mVertical; }
    void setAxisNames(std::string horizontal, std::string vertical);
    Axes axes() const { return mAxes; }
    void setAxes(Axes a) { mAxes = a; }
    float movementRange() const { return mRange; }
    void setMovementRange(float units) { mRange = units > 0 ? units : 1; }
    // A dead zone of its own (fraction of the range); unset, the bindings' touch setting.
    void setDeadZone(std::optional<float> fraction) { mDeadZone = fraction; }
    void setKnob(RectTransform* knob);

    Vec2 value() const { return mValue; }
    bool dragging() const { return mPointer.has_value(); }
    // Centres the stick: both axes read 0 from now on, until a new press.
    void release();

    bool handlesPointer() const override { return true; }
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerCancel(std::int64_t pointerId) override;
    void onDisable() override;

  private:
    void moveTo(Vec2 screenPoint);
    void publish();
    float deadZone() const;

    std::string mHorizontal = "HorizontalJoystick";
    std::string mVertical = "VerticalJoystick";
    Axes mAxes = Axes::Both;
    float mRange = 100;
    std::optional<float> mDeadZone;
    Ref<RectTransform> mKnob;
    Vec2 mValue{0, 0};
    std::optional<std::int64_t> mPointer;
};

}  // namespace engine::ui
