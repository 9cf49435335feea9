/*
 * Works out where interface objects lie by climbing the Transform chain to a Canvas or the top,
 * then applying one placeIn() step for each RectTransform on the way back down. No result is kept,
 * so a query reflects the current parents, anchors and scales, at the cost of a walk up the chain.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

Placement screenPlacement(World& world) {
    const Resolution screen = world.device().screen();
    return Placement{
        Rect{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)},
        Vec2(1, 1)};
}

Placement parentPlacement(const RectTransform& r) {
    if (const Transform* p = r.transform().parent()) return childPlacementOf(p->gameObject());
    return screenPlacement(r.world());
}

Vec2 parentSizeInUnits(const RectTransform& r) {
    const Placement p = parentPlacement(r);
    // An axis scaled to zero gives a size of 0 instead of a division by zero.
    return Vec2(p.unitScale.x != 0 ? p.rect.width / p.unitScale.x : 0,
                p.unitScale.y != 0 ? p.rect.height / p.unitScale.y : 0);
}

}  // namespace

Placement childPlacementOf(const GameObject& object) {
    // The Canvas is tested first, so an object with both components covers the screen. An object
    // with neither is passed over, its local scale included.
    if (const Canvas* c = object.getComponent<Canvas>()) return c->placement();
    if (const RectTransform* r = object.getComponent<RectTransform>()) return r->placement();
    if (const Transform* parent = object.transform().parent())
        return childPlacementOf(parent->gameObject());
    return screenPlacement(object.world());
}

Placement RectTransform::placeIn(const Placement& parent) const {
    const Vec2 pMin = parent.rect.min();
    const Vec2 pSize = parent.rect.size();
    const Vec2 aMin = pMin + pSize * mAnchorMin;
    const Vec2 aMax = pMin + pSize * mAnchorMax;
    // The offset uses the parent's scale only, so scaling this object leaves its pivot where it
    // is. With a parent 800 pixels wide at x 0 and scale 2, centred anchors and pivot and a size
    // delta of 100, the pivot lands at 400 and the rectangle runs from 300 to 500.
    const Vec2 pivotPoint = aMin + (aMax - aMin) * mPivot + mAnchoredPosition * parent.unitScale;
    const Vec3 s3 = transform().localScale();
    const Vec2 scale(s3.x, s3.y);
    const Vec2 size = ((aMax - aMin) + mSizeDelta * parent.unitScale) * scale;
    return Placement{Rect::fromMinSize(pivotPoint - size * mPivot, size), parent.unitScale * scale};
}

Placement RectTransform::placement() const {
    // The canvas object itself always covers the screen.
    if (const Canvas* c = getComponent<Canvas>()) return c->placement();
    return placeIn(parentPlacement(*this));
}

void RectTransform::stretchToParent(float inset) {
    mAnchorMin = Vec2(0, 0);
    mAnchorMax = Vec2(1, 1);
    mAnchoredPosition = Vec2(0, 0);
    mSizeDelta = Vec2(-2 * inset, -2 * inset);
}

Vec2 RectTransform::size() const {
    return (mAnchorMax - mAnchorMin) * parentSizeInUnits(*this) + mSizeDelta;
}

void RectTransform::setSize(Vec2 size) {
    // Solves size() for the delta: in a parent 400 units wide, anchors at 0.25 and 0.75 span 200,
    // so a width of 250 stores 50.
    mSizeDelta = size - (mAnchorMax - mAnchorMin) * parentSizeInUnits(*this);
}

Vec2 RectTransform::localPosition() const {
    const Vec2 parentUnits = parentSizeInUnits(*this);
    Vec2 parentPivot(0.5f, 0.5f);
    if (const Transform* t = transform().parent())
        if (const auto* r = t->gameObject().getComponent<RectTransform>();
            r && !t->gameObject().getComponent<Canvas>())
            parentPivot = r->pivot();
    const Vec2 anchorPoint = parentUnits * (mAnchorMin + (mAnchorMax - mAnchorMin) * mPivot);
    return anchorPoint + mAnchoredPosition - parentUnits * parentPivot;
}

void RectTransform::setLocalPosition(Vec2 position) {
    // Anchors, pivots and parent size cancel out in the difference, so only the anchored position
    // has to move.
    mAnchoredPosition += position - localPosition();
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // The walk goes on past the first Canvas, so the outermost one wins when they nest.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>()) found = c;
    return found;
}

}  // namespace engine::ui
