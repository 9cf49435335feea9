/*
 * Builds six child widgets at creation, then after movement places, colours and shows or hides
 * them for whichever marker ScreenMarkers calls current. The placement gives a point in pixels;
 * showAt keeps it clear of the edge and place turns it into canvas units. The glyph, label and
 * distance last written are remembered, so those texts are set only when they differ. When there
 * is no marker or no placement, everything is hidden once and then left alone.
 */
#include "kits/markers/marker_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "kits/markers/screen_marker.h"

namespace kits::markers {

using namespace engine;

namespace {

ui::RectTransform& rectOf(GameObject& o, Vec2 size) {
    auto* r = o.getComponent<ui::RectTransform>();
    if (!r) r = &o.addComponent<ui::RectTransform>();
    // Both anchors sit at the parent's bottom-left corner, the same origin as the screen points
    // placed later.
    r->setAnchors({0, 0}, {0, 0});
    r->setSizeDelta(size);
    return *r;
}

GameObject& child(GameObject& parent, const char* name) {
    return parent.world().createObject(name, &parent.transform());
}

// One of eight arrows, the nearest to the way the target lies.
const char* arrowToward(Vec2 d) {
    static const char* const kArrows[] = {"\u2192", "\u2197", "\u2191", "\u2196",
                                          "\u2190", "\u2199", "\u2193", "\u2198"};
    // A fraction of a full turn, counter-clockwise from the right with y up, which is the order of
    // the table.
    const float turns = std::atan2(d.y, d.x) / (2.0f * 3.14159265f);
    // Rounds to the nearest eighth, and & 7 wraps negative angles: straight down is -0.25 turns,
    // so -2, which becomes 6, the down arrow.
    const int i = static_cast<int>(std::lround(turns * 8.0f)) & 7;
    return kArrows[i];
}

}  // namespace

void MarkerOverlay::onCreate() {
    GameObject& icon = child(gameObject(), "MarkerIcon");
    rectOf(icon, {iconSize, iconSize});
    auto& iconImage = icon.addComponent<ui::Image>();
    iconImage.setSprite("circle");
    mIcon = iconImage;

    GameObject& pointer = child(gameObject(), "MarkerPointer");
    rectOf(pointer, {pointerSize, pointerSize});
    auto& pointerImage = pointer.addComponent<ui::Image>();
    pointerImage.setSprite("circle");
    mPointer = pointerImage;

    for (auto [name, ref] : {std::pair{"MarkerLabel", &mLabel},
                             {"MarkerDistance", &mDistance},
                             {"MarkerGlyph", &mGlyph},
                             {"MarkerArrow", &mArrow}}) {
        GameObject& o = child(gameObject(), name);
        rectOf(o, {260, fontSize * 1.4f});
        auto& text = o.addComponent<ui::Text>();
        text.setFontSize(fontSize);
        text.setAlignment(ui::TextAlignment::MiddleCenter);
        text.setColour(ui::Colour::white());
        *ref = text;
    }
    hideAll();
}

// An empty reference yields null and is skipped, so this also works when some widgets are gone.
void MarkerOverlay::hideAll() {
    for (GameObject* o :
         {mIcon ? &mIcon->gameObject() : nullptr, mPointer ? &mPointer->gameObject() : nullptr,
          mLabel ? &mLabel->gameObject() : nullptr, mDistance ? &mDistance->gameObject() : nullptr,
          mGlyph ? &mGlyph->gameObject() : nullptr, mArrow ? &mArrow->gameObject() : nullptr})
        if (o && o->activeSelf()) o->setActive(false);
    mShowing = false;
    mPointing = false;
}

// Canvas units are pixels divided by the canvas scale: at a scale of 2, pixel 300 lands on unit
// 150.
void MarkerOverlay::place(GameObject& o, Vec2 pixels, float unitScale) {
    if (!o.activeSelf()) o.setActive(true);
    if (auto* r = o.getComponent<ui::RectTransform>()) r->setAnchoredPosition(pixels / unitScale);
}

void MarkerOverlay::showAt(const MarkerPlacement& p) {
    const auto* canvas = getComponent<ui::Canvas>();
    // Kept above zero because place divides by it; without a Canvas one pixel counts as one unit.
    const float unit = canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.0f;
    const float width = static_cast<float>(world().device().screenWidth());
    const float height = static_cast<float>(world().device().screenHeight());
    // Off screen the kit clamps to its own margin; keep clear of the HUD's edge as well.
    Vec2 at = p.screen;
    if (!p.onScreen) {
        // std::clamp needs its upper bound not to be below the lower. On a screen 100 wide with a
        // margin of 60 the inner max makes both bounds 60.
        at.x = std::clamp(at.x, edgeMargin, std::max(edgeMargin, width - edgeMargin));
        at.y = std::clamp(at.y, edgeMargin, std::max(edgeMargin, height - edgeMargin));
    }
    const Vec4& c = p.marker->colour;
    mIcon->setColour({c.x, c.y, c.z, 0.9f});
    mPointer->setColour({c.x, c.y, c.z, 1});
    place(mIcon->gameObject(), at, unit);

    const auto* kit = world().system<ScreenMarkers>();
    const bool shapes = kit && kit->shapeCues();
    if (shapes) {
        if (p.marker->icon != mShownGlyph) {
            mGlyph->setText(p.marker->icon);
            mShownGlyph = p.marker->icon;
        }
        mGlyph->setColour(ui::Colour::black());
        place(mGlyph->gameObject(), at, unit);
    } else if (mGlyph->gameObject().activeSelf()) {
        mGlyph->gameObject().setActive(false);
    }

    mPointing = !p.onScreen;
    // The unused pointer is switched off on each call, since the shape setting can change while a
    // marker is up.
    GameObject& pointerShown = shapes ? mArrow->gameObject() : mPointer->gameObject();
    GameObject& pointerHidden = shapes ? mPointer->gameObject() : mArrow->gameObject();
    if (pointerHidden.activeSelf()) pointerHidden.setActive(false);
    if (mPointing) {
        // The pointer sits on the disc's rim, on the side of the target.
        Vec2 d = p.screen - Vec2(width, height) * 0.5f;
        // A zero vector cannot be normalized, so a target at the centre points down.
        if (glm::length(d) < 1e-3f) d = {0, -1};
        d = glm::normalize(d);
        if (shapes) mArrow->setText(arrowToward(d));
        // With the default sizes the dot's centre is 22 + 7.2 = 29.2 units from the disc's centre
        // and the arrow's 22 + 18 = 40. The factor unit turns that into pixels, as at is in
        // pixels.
        place(pointerShown,
              at + d * (iconSize * 0.5f + pointerSize * (shapes ? 1.0f : 0.4f)) * unit, unit);
    } else if (pointerShown.activeSelf()) {
        pointerShown.setActive(false);
    }

    // Texts change only when what they say changes.
    const std::string& label = p.marker->label;
    // Hiding leaves mShownLabel as it is: the widget still holds that text, so the same label can
    // return without being set again.
    if (label.empty()) {
        if (mLabel->gameObject().activeSelf()) mLabel->gameObject().setActive(false);
    } else {
        if (label != mShownLabel) {
            mLabel->setText(label);
            mShownLabel = label;
        }
        place(mLabel->gameObject(), at + Vec2(0, iconSize * 0.5f + fontSize) * unit, unit);
    }
    // The cap keeps the rounded number well inside an int. mShownMetres starts at -1, which no
    // distance from placementOf rounds to, so the first one is written.
    const int metres = static_cast<int>(std::lround(std::min(p.distance, 99999.0f)));
    if (metres != mShownMetres) {
        mDistance->setText(std::to_string(metres) + " m");
        mShownMetres = metres;
    }
    place(mDistance->gameObject(), at - Vec2(0, iconSize * 0.5f + fontSize * 0.8f) * unit, unit);
    mShowing = true;
    mShownAt = at;
}

void MarkerOverlay::onAfterMovement() {
    if (!mIcon || !mPointer || !mLabel || !mDistance) return;
    const auto* kit = world().system<ScreenMarkers>();
    const ScreenMarker* current = kit ? kit->current() : nullptr;
    if (!current) {
        if (mShowing) hideAll();
        return;
    }
    if (const auto placement = kit->placementOf(*current))
        showAt(*placement);
    else if (mShowing)
        hideAll();
}

}  // namespace kits::markers
