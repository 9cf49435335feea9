#pragma once
// SliderLook: draws a slider's value as a filled bar and a knob, whichever way the value was
// set (a finger dragging, a key, a button or code), so the bar never lags the value.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
class Slider;
}  // namespace engine::ui

namespace game::frontend {

class SliderLook : public engine::Component {
  public:
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Image> fill;
    // Anchored across the slider's width: x anchor = the value's share of the range.
    engine::Ref<engine::GameObject> knob;

    void onFrame() override;
};

}  // namespace game::frontend
