/*
 * Shows money popups by cycling through a fixed pool of texts, with index carrying the position
 * from one call to the next.
 */
#include "game/world/floating_point.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace game::world {

std::string popupNumber(float value) {
    return fmt::format("{}", value);
}

void FloatingPoint::onStart() {
    instance = this;
}

void FloatingPoint::onDestroy() {
    // Clears the reference only if it still points here, so a popup that started later stays
    // registered.
    if (instance.get() == this) instance.reset();
}

void FloatingPoint::showFloatingText(float score) {
    // With three texts, index 3 goes back to 0. An empty pool also passes through here and is
    // turned away below.
    if (index < 0 || index >= static_cast<int>(floatingText.size())) {
        index = 0;
        world().log().info("value{}", index);
    }
    if (floatingText.empty()) {
        world().log().warn("FloatingPoint on '{}': no popup texts; +{} not shown",
                           gameObject().name(), popupNumber(score));
        return;
    }
    engine::ui::Text* text = floatingText[static_cast<std::size_t>(index)].get();
    // Moves on before the null check, so a missing text costs one popup and the next call tries
    // the following entry.
    ++index;
    if (!text) {
        world().log().warn("FloatingPoint on '{}': popup text {} is gone; +{} not shown",
                           gameObject().name(), index - 1, popupNumber(score));
        return;
    }
    text->gameObject().setActive(true);
    text->setText("+" + popupNumber(score));
}

}  // namespace game::world
