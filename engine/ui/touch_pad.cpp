/*
 * Converts a pointer drag into axis motion. The pixels moved along the pad's direction are divided
 * by the rectangle's unit scale, so the same drag in canvas units counts alike on any screen size,
 * then multiplied by the sensitivity and added to the touch kit. A 50-pixel drag at scale 2 is 25
 * units, or 0.25 at sensitivity 0.01.
 */
#include "engine/ui/touch_pad.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void TouchPad::onDrag(const PointerEvent& e) {
    const RectTransform* rt = rectTransform();
    const Vec2 unitScale = rt ? rt->placement().unitScale : Vec2(1, 1);
    const float pixels = mDirection == Direction::Vertical ? e.delta.y : e.delta.x;
    const float scale = mDirection == Direction::Vertical ? unitScale.y : unitScale.x;
    // A collapsed scale would divide by zero below, so the drag adds nothing.
    if (scale == 0) return;
    float sensitivity = 0.01f;
    if (mSensitivity)
        sensitivity = *mSensitivity;
    else if (const auto* in = world().system<input::Input>())
        sensitivity = in->bindings().touch.padSensitivity;
    world().ensureSystem<input::TouchControls>().addPadMotion(mAxis, pixels / scale * sensitivity);
}

}  // namespace engine::ui
