#include "game/frontend/panel_delay.h"

#include "engine/core/world.h"
#include "engine/ui/image.h"

namespace game::frontend {

using namespace engine;

void panelDelay::onEnable() {
    check = false;
    if (ui::Image* bar = Bar.get()) bar->setFillAmount(0);
}

void panelDelay::onFrame() {
    ui::Image* bar = Bar.get();
    if (!bar) return;
    if (!check && bar->fillAmount() < 1) {
        // No delay at all fills the bar at once rather than dividing by it.
        const float rate = TimeDelay > 0 ? 1 / TimeDelay : 1e9f;
        bar->setFillAmount(bar->fillAmount() + rate * world().time().unscaledDeltaTime);
    }
    if (bar->fillAmount() >= 1) {
        check = true;
        gameObject().setActive(false);
    }
}

}  // namespace game::frontend
