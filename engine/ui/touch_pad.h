#pragma once
// A touch pad of the touch-controls kit: dragging a pointer across it moves one named axis
// (by default "Mouse ScrollWheel") by the distance dragged this frame, along its direction,
// times its sensitivity (per canvas unit; unset, the bindings' touch setting).

#include <optional>
#include <string>

#include "engine/ui/widget.h"

namespace engine::ui {

class TouchPad : public Widget {
  public:
    enum class Direction { Vertical, Horizontal };

    const std::string& axisName() const { return mAxis; }
    void setAxisName(std::string name) { mAxis = std::move(name); }
    Direction direction() const { return mDirection; }
    void setDirection(Direction d) { mDirection = d; }
    void setSensitivity(std::optional<float> perUnit) { mSensitivity = perUnit; }

    bool handlesPointer() const override { return true; }
    void onDrag(const PointerEvent& e) override;

  private:
    std::string mAxis = "Mouse ScrollWheel";
    Direction mDirection = Direction::Vertical;
    std::optional<float> mSensitivity;
};

}  // namespace engine::ui
