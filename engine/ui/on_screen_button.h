#pragma once
// An on-screen button of the joystick kit: pressing it presses the named kit button, lifting
// the pointer, sliding it off the button (or hiding the button) releases it; each button
// follows the one finger that pressed it, so a stick and buttons work together. Game code reads
// held, pressed-this-frame and released-this-frame through the kit, as for any other input.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/ui/widget.h"

namespace engine::ui {

class OnScreenButton : public Widget {
  public:
    const std::string& buttonName() const { return mName; }
    void setButtonName(std::string name);
    bool held() const { return mPointer.has_value(); }
    void release();

    bool handlesPointer() const override { return true; }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerCancel(std::int64_t pointerId) override;
    void onDisable() override;

  private:
    std::string mName = "Jump";
    std::optional<std::int64_t> mPointer;
};

}  // namespace engine::ui
