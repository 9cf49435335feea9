/*
 * Makes a fill image and a knob follow a slider by copying its normalised value onto both every
 * frame.
 */
#include "game/frontend/slider_look.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace game::frontend {

using namespace engine;

void SliderLook::onFrame() {
    const ui::Slider* s = slider.get();
    if (!s) return;
    const float t = s->normalizedValue();
    if (ui::Image* f = fill.get()) f->setFillAmount(t);
    if (GameObject* k = knob.get())
        if (auto* rect = k->getComponent<ui::RectTransform>()) {
            const Vec2 a = rect->anchorMin();
            // Both x anchors take the same fraction, 0.25 at a quarter of the range, while the y
            // anchors are kept.
            rect->setAnchors({t, a.y}, {t, rect->anchorMax().y});
        }
}

}  // namespace game::frontend
