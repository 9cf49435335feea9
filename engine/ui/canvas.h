#pragma once
// A screen-space canvas: the root of an interface. It covers the whole screen (from the
// World's device) and sets how many pixels a canvas unit is: a constant factor, or scaled
// with the screen against a reference resolution, matching its width, its height or a blend
// of the two (0 = width, 1 = height, blended in log space so halves meet fairly). Canvases
// draw in order of their sort order, later ones on top; equal orders keep enable order.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Canvas final : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode scaleMode() const { return mScaleMode; }
    void setScaleMode(ScaleMode m) { mScaleMode = m; }
    Vec2 referenceResolution() const { return mReference; }
    void setReferenceResolution(Vec2 r) { mReference = r; }
    float matchWidthOrHeight() const { return mMatch; }
    void setMatchWidthOrHeight(float m) { mMatch = clamp01(m); }
    // Pixels per unit in constant mode.
    float constantScale() const { return mConstantScale; }
    void setConstantScale(float s) { mConstantScale = s > 0 ? s : 1; }
    int sortOrder() const { return mSortOrder; }
    void setSortOrder(int order) { mSortOrder = order; }

    // Pixels per canvas unit for the current screen.
    float scaleFactor() const;
    Rect screenRect() const;
    Placement placement() const;
    // The screen size in canvas units.
    Vec2 sizeInUnits() const;

    void onEnable() override;
    void onDisable() override;

  private:
    ScaleMode mScaleMode = ScaleMode::ConstantPixelSize;
    Vec2 mReference{800, 600};
    float mMatch = 0;
    float mConstantScale = 1;
    int mSortOrder = 0;
};

}  // namespace engine::ui
