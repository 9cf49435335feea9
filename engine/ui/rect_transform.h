#pragma once
// The placement of an interface object inside its parent's rectangle: anchors (fractions of
// the parent), a pivot (fraction of its own size), an offset of the pivot from the anchors
// and a size delta, both in canvas units. With both anchors at one point the size delta is
// simply the size; with anchors apart the object stretches with its parent.
//
// The parent rectangle is that of the nearest ancestor with a RectTransform or a Canvas (a
// Canvas covers the whole screen); an object with neither in its chain lays out against the
// screen at one pixel per unit. The Transform's local scale (x, y) scales the rectangle and
// everything under it about the pivot, so scale tweens work; its position and rotation play
// no part in interface layout.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class Canvas;

// A rectangle on the screen and the pixels per canvas unit that hold inside it.
struct Placement {
    Rect rect;
    Vec2 unitScale{1, 1};
};

class RectTransform final : public Component {
  public:
    Vec2 anchorMin() const { return mAnchorMin; }
    Vec2 anchorMax() const { return mAnchorMax; }
    Vec2 pivot() const { return mPivot; }
    Vec2 anchoredPosition() const { return mAnchoredPosition; }
    Vec2 sizeDelta() const { return mSizeDelta; }
    void setAnchorMin(Vec2 v) { mAnchorMin = v; }
    void setAnchorMax(Vec2 v) { mAnchorMax = v; }
    void setAnchors(Vec2 min, Vec2 max) {
        mAnchorMin = min;
        mAnchorMax = max;
    }
    void setPivot(Vec2 v) { mPivot = v; }
    void setAnchoredPosition(Vec2 v) { mAnchoredPosition = v; }
    void setSizeDelta(Vec2 v) { mSizeDelta = v; }
    // Fills the parent, less `inset` canvas units on every side.
    void stretchToParent(float inset = 0);
    // Sets the size in canvas units whatever the anchors.
    void setSize(Vec2 size);
    // The size in canvas units.
    Vec2 size() const;

    // Where this object lies on the screen now, worked out through its parents.
    Placement placement() const;
    Rect screenRect() const { return placement().rect; }
    Vec2 screenCenter() const { return screenRect().center(); }
    // Offset of the pivot from the parent's pivot, in canvas units (unscaled).
    Vec2 localPosition() const;
    void setLocalPosition(Vec2 position);

    // One layout step: this object's placement inside its parent's.
    Placement placeIn(const Placement& parent) const;

    // The Canvas this object is drawn on, or null.
    Canvas* canvas() const;

  private:
    Vec2 mAnchorMin{0.5f, 0.5f};
    Vec2 mAnchorMax{0.5f, 0.5f};
    Vec2 mPivot{0.5f, 0.5f};
    Vec2 mAnchoredPosition{0, 0};
    Vec2 mSizeDelta{100, 100};
};

// The placement an object's children lay out in: its own if it has a RectTransform, the
// screen if it has a Canvas, else its parent's.
Placement childPlacementOf(const GameObject& object);

}  // namespace engine::ui
