#pragma once
// panelDelay: a panel that shows for TimeDelay real seconds while its Bar fills from empty to
// full, then hides itself. Real time, so the span is the same over a paused game; each showing
// starts the bar from empty again.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
}

namespace game::frontend {

class panelDelay : public engine::Component {
  public:
    // True once the panel has hidden itself.
    bool check = false;
    engine::Ref<engine::ui::Image> Bar;
    float TimeDelay = 2;

    void onEnable() override;
    void onFrame() override;
};

}  // namespace game::frontend
