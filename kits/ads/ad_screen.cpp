/*
 * Builds placeholder ads as UI objects on one canvas, which is created on first use and kept
 * across scene loads. Banners and panels start inactive and wait for a caller to activate them; a
 * panel then reports its opening and closing to FullScreenAds from its enable and disable hooks.
 * showCountdown finds the text and the button by the object names that makePanel gave them, so the
 * names must match in both. A click on the button only passes a request to closeRequested;
 * removing the panel is left to whoever set it.
 */
#include "kits/ads/ad_screen.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kits::ads {

namespace {
// Above every game canvas, as an SDK's views sit above the game's.
constexpr int kAdsSortOrder = 10000;

// Using one point as both anchor and pivot makes the box sit flush with its parent at zero offset:
// {1, 1} with size 120 x 60 puts the box's top right corner on the parent's, with the whole box
// inside.
engine::ui::RectTransform& placeAt(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 size) {
    auto& rt = o.addComponent<engine::ui::RectTransform>();
    rt.setAnchors(anchor, anchor);
    rt.setPivot(anchor);
    rt.setAnchoredPosition({0, 0});
    rt.setSize(size);
    return rt;
}

// The label ignores raycasts so that a click on the word "Close" reaches the button under it. The
// text is returned so that a caller can restyle it, as the close button does with black.
engine::ui::Text& addLabel(engine::World& world, engine::GameObject& parent, std::string name,
                           std::string_view text, float fontSize) {
    auto& o = world.createObject(std::move(name), &parent.transform());
    o.addComponent<engine::ui::RectTransform>().stretchToParent();
    auto& t = o.addComponent<engine::ui::Text>();
    t.setRichText(false);
    t.setText(text);
    t.setFontSize(fontSize);
    t.setColour(engine::ui::Colour::white());
    t.setAlignment(engine::ui::TextAlignment::MiddleCenter);
    t.setRaycastTarget(false);
    return t;
}

// Vertical anchors run from 0 at the bottom to 1 at the top; a position outside the listed cases
// lands in the centre.
engine::Vec2 anchorOf(AdPosition p) {
    switch (p) {
        case AdPosition::Top:
            return {0.5f, 1};
        case AdPosition::Bottom:
            return {0.5f, 0};
        case AdPosition::BottomLeft:
            return {0, 0};
    }
    return {0.5f, 0.5f};
}
}  // namespace

// Returns the first match, so with two banners at one position only one of them is found; null
// when there is none.
engine::GameObject* findBanner(const engine::World& world, AdPosition position) {
    for (AdPlaceholder* p : world.findComponents<AdPlaceholder>(true))
        if (p->position == position) return &p->gameObject();
    return nullptr;
}

bool AdPanel::close() {
    // Either flag is enough: closable comes from showCountdown, while skippable lets the panel go
    // before the countdown ends. The result says whether closing was allowed, even when no handler
    // is set.
    if (!closable && !skippable) return false;
    // Calls a copy, because the handler may destroy this panel or replace closeRequested while it
    // is still running.
    if (auto fn = closeRequested) fn();
    return true;
}

void AdPanel::onEnable() {
    // mCounted keeps opened and closed in pairs: a repeated enable reports nothing new, and a
    // disable without an earlier enable reports nothing at all.
    if (mCounted) return;
    world().ensureSystem<FullScreenAds>().opened();
    mCounted = true;
}

void AdPanel::onDisable() {
    if (!mCounted) return;
    world().ensureSystem<FullScreenAds>().closed();
    mCounted = false;
}

AdScreen::AdScreen(engine::World& world, std::string canvasName)
    : mWorld(world), mCanvasName(std::move(canvasName)) {}

engine::GameObject& AdScreen::canvas() {
    // The canvas is looked up through a reference on each call, so a new one is built if the old
    // one is gone.
    if (engine::GameObject* c = mCanvas.get()) return *c;
    auto& c = mWorld.createObject(mCanvasName);
    mWorld.keepAcrossLoads(c);
    auto& canvas = c.addComponent<engine::ui::Canvas>();
    canvas.setSortOrder(kAdsSortOrder);
    mCanvas = c;
    return c;
}

engine::GameObject& AdScreen::makeBanner(std::string_view unitId, AdSize size,
                                         AdPosition position) {
    const AdDimensions d = dimensionsOf(size);
    auto& o =
        mWorld.createObject(fmt::format("Ad Banner {}", nameOf(position)), &canvas().transform());
    // Switched off before anything is added, so a half-built banner is never on screen.
    o.setActive(false);
    placeAt(o, anchorOf(position), {static_cast<float>(d.width), static_cast<float>(d.height)});
    auto& img = o.addComponent<engine::ui::Image>();
    img.setColour({0.25f, 0.25f, 0.3f, 1});
    auto& p = o.addComponent<AdPlaceholder>();
    p.unitId = std::string(unitId);
    p.size = size;
    p.position = position;
    addLabel(mWorld, o, "Label", fmt::format("Test ad {}x{}", d.width, d.height), 14);
    return o;
}

engine::GameObject& AdScreen::makePanel(std::string_view name, std::string_view label) {
    auto& o = mWorld.createObject(std::string(name), &canvas().transform());
    // Must come before AdPanel is added: on an active object its enable hook would report a
    // full-screen ad as opened while the panel is still being built.
    o.setActive(false);
    o.addComponent<engine::ui::RectTransform>().stretchToParent();
    o.addComponent<engine::ui::Image>().setColour({0.05f, 0.05f, 0.08f, 0.95f});
    auto& panel = o.addComponent<AdPanel>();
    panel.label = std::string(label);
    addLabel(mWorld, o, "Label", label, 28);

    auto& countdown = mWorld.createObject("Countdown", &o.transform());
    placeAt(countdown, {0.5f, 0.25f}, {400, 60});
    auto& t = countdown.addComponent<engine::ui::Text>();
    t.setRichText(false);
    t.setFontSize(22);
    t.setColour(engine::ui::Colour::white());
    t.setAlignment(engine::ui::TextAlignment::MiddleCenter);
    t.setRaycastTarget(false);

    auto& close = mWorld.createObject("Close Ad", &o.transform());
    placeAt(close, {1, 1}, {120, 60});
    close.addComponent<engine::ui::Image>().setColour({0.8f, 0.8f, 0.8f, 1});
    auto& button = close.addComponent<engine::ui::Button>();
    // Stays dead to clicks until showCountdown finds the panel closable or skippable.
    button.setInteractable(false);
    // The click handler captures a reference that can become empty, not the panel itself, so a
    // click after the panel is gone does nothing.
    engine::Ref<AdPanel> ref(panel);
    button.onClick().add("close ad", [ref] {
        if (AdPanel* p = ref.get()) p->close();
    });
    addLabel(mWorld, close, "Label", "Close", 20).setColour(engine::ui::Colour::black());
    return o;
}

void AdScreen::showCountdown(engine::GameObject& panel, double secondsLeft, bool closable,
                             std::string_view waitingText) {
    // Stays false for an object without an AdPanel, in which case closable alone decides the
    // button.
    bool skippable = false;
    if (auto* p = panel.getComponent<AdPanel>()) {
        p->secondsLeft = secondsLeft;
        p->closable = closable;
        skippable = p->skippable;
    }
    // Seconds are rounded up, so 4.2 shows 5 and 0.3 still shows 1; zero appears only when no time
    // is left. Once closable, the text is emptied. A skippable panel keeps its countdown while its
    // button already works.
    if (engine::Transform* c = panel.transform().find("Countdown"))
        if (auto* t = c->gameObject().getComponent<engine::ui::Text>())
            t->setText(closable ? std::string()
                                : fmt::format("{} {}", waitingText,
                                              static_cast<int>(std::ceil(secondsLeft))));
    if (engine::Transform* c = panel.transform().find("Close Ad"))
        if (auto* b = c->gameObject().getComponent<engine::ui::Button>())
            b->setInteractable(closable || skippable);
}

// Takes the caller's own reference and clears it, so a second call with the same one does nothing.
void AdScreen::destroy(engine::Ref<engine::GameObject>& object) {
    if (engine::GameObject* o = object.get()) mWorld.destroy(*o);
    object.reset();
}

}  // namespace kits::ads
