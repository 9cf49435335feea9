/*
 * Works out how many pixels one canvas unit covers and keeps the canvas registered with UiSystem
 * while enabled. placement() and sizeInUnits() both derive from scaleFactor() and the current
 * screen size.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

float Canvas::scaleFactor() const {
    if (mScaleMode == ScaleMode::ConstantPixelSize) return mConstantScale;
    const Resolution screen = world().device().screen();
    if (mReference.x <= 0 || mReference.y <= 0 || screen.width <= 0 || screen.height <= 0) return 1;
    const float w = std::log2(static_cast<float>(screen.width) / mReference.x);
    const float h = std::log2(static_cast<float>(screen.height) / mReference.y);
    // Blending logarithms weighs ratios evenly: width at 2x and height at 0.5x with mMatch 0.5
    // give 1, not 1.25.
    return std::exp2(lerp(w, h, mMatch));
}

Rect Canvas::screenRect() const {
    const Resolution screen = world().device().screen();
    return Rect{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

Placement Canvas::placement() const {
    const float s = scaleFactor();
    return Placement{screenRect(), Vec2(s, s)};
}

Vec2 Canvas::sizeInUnits() const {
    return screenRect().size() / scaleFactor();
}

void Canvas::onEnable() {
    world().ensureSystem<UiSystem>().addCanvas(*this);
}

void Canvas::onDisable() {
    // A missing UiSystem is left missing: there is nothing to remove the canvas from.
    if (UiSystem* ui = world().system<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace engine::ui
