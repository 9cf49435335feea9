/*
 * Clamps the fill amount as it is stored, so that cutting a rectangle down along one axis keeps
 * the result inside the full one.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Image::setFillAmount(float amount) {
    mFillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

Rect Image::filledRect(const Rect& full) const {
    Rect r = full;
    if (mFillMethod == FillMethod::Horizontal) {
        r.width = full.width * mFillAmount;
        // The right edge stays put: a width of 200 at 0.25 leaves 50, starting 150 in.
        if (mFillOrigin == fill_origin::Right) r.x = full.x + full.width - r.width;
    } else if (mFillMethod == FillMethod::Vertical) {
        r.height = full.height * mFillAmount;
        if (mFillOrigin == fill_origin::Top) r.y = full.y + full.height - r.height;
    }
    return r;
}

}  // namespace engine::ui
