#pragma once
// The touch layout editor: the hero's controls laid out as in play, each dragged where the
// player wants it; the chosen one resized and faded with two sliders; a left-hand mirror and a
// reset. A move that would put a control over another or under the screen's edge is refused
// (the control stops where it last fitted). Every change is stored at once.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/widget.h"
#include "game/frontend/touch_layout.h"

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace game::frontend {

class TouchLayoutEditor : public engine::Component {
  public:
    engine::Ref<engine::GameObject> controls;       // the hero's controls shown for editing
    engine::Ref<engine::ui::Slider> sizeSlider;     // 0..1 over the allowed sizes
    engine::Ref<engine::ui::Slider> opacitySlider;  // 0..1 over the allowed opacities
    engine::Ref<engine::ui::Text> status;

    void onEnable() override;

    void select(const std::string& control);
    // Moves the control by `pixels` on the screen, as far as it fits.
    void drag(const std::string& control, engine::Vec2 pixels);
    void setSize(float fraction);
    void setOpacity(float fraction);
    void toggleLeftHanded();
    void resetLayout();

    // The layout as shown and stored.
    TouchLayout layout() const { return mLayout.rounded(); }
    const std::string& selected() const { return mSelected; }

  private:
    // Applies `next`; keeps it (and stores it) only when it is playable.
    bool tryLayout(const TouchLayout& next, const std::string& refusal);
    void showSliders();
    void setStatus(const std::string& text);

    TouchLayout mLayout;
    std::string mSelected;
};

// Over each control in the editor: takes the finger that drags it.
class LayoutHandle : public engine::ui::Widget {
  public:
    std::string control;
    engine::Ref<TouchLayoutEditor> editor;
    bool handlesPointer() const override { return true; }
    void onPointerDown(const engine::ui::PointerEvent& e) override;
    void onDrag(const engine::ui::PointerEvent& e) override;
};

}  // namespace game::frontend
