/*
 * Builds interface trees out of world objects. Apart from the canvas, each helper creates its
 * objects through one shared placement step, which makes a child of the given parent and applies a
 * Place to its RectTransform, and then adds its own components. A canvas has no parent here, so it
 * is the root to build first and pass on to the others.
 */
#include "scenes/ui_builder.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/on_screen_button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace scenes::ui {

using engine::GameObject;
namespace eui = engine::ui;

namespace {
GameObject& placed(GameObject& parent, const std::string& name, const Place& at) {
    GameObject& o = parent.world().createObject(name, &parent.transform());
    auto& rect = o.addComponent<eui::RectTransform>();
    // A negative anchor x means "fill the parent", as in kFill; offset, size and anchor.y are then
    // ignored.
    if (at.anchor.x < 0) {
        rect.stretchToParent();
    } else {
        // Both anchors share one point, so the size delta is the full size: {100, 100} stays 100
        // by 100 units however large the parent is.
        rect.setAnchors(at.anchor, at.anchor);
        rect.setAnchoredPosition(at.offset);
        rect.setSizeDelta(at.size);
    }
    return o;
}
}  // namespace

GameObject& canvas(engine::World& world, const std::string& name, int sortOrder) {
    GameObject& o = world.createObject(name);
    auto& c = o.addComponent<eui::Canvas>();
    c.setScaleMode(eui::Canvas::ScaleMode::ScaleWithScreenSize);
    c.setReferenceResolution({1280, 720});
    c.setMatchWidthOrHeight(0.5f);
    c.setSortOrder(sortOrder);
    return o;
}

GameObject& panel(GameObject& parent, const std::string& name, const Place& at, Colour colour,
                  bool active) {
    GameObject& o = placed(parent, name, at);
    // With the default clear colour no Image is added, so the panel only groups its children.
    if (colour.a > 0) o.addComponent<eui::Image>().setColour(colour);
    o.setActive(active);
    return o;
}

eui::Text& label(GameObject& parent, const std::string& name, const std::string& text,
                 float fontSize, const Place& at, Colour colour) {
    GameObject& o = placed(parent, name, at);
    auto& t = o.addComponent<eui::Text>();
    t.setText(text);
    t.setFontSize(fontSize);
    t.setColour(colour);
    t.setAlignment(eui::TextAlignment::MiddleCenter);
    // A caption covers its whole button, so it must let presses through to the image beneath.
    t.setRaycastTarget(false);
    return t;
}

eui::Image& bar(GameObject& parent, const std::string& name, const Place& at, Colour colour,
                float fill) {
    GameObject& back = placed(parent, name + "Back", at);
    auto& backImage = back.addComponent<eui::Image>();
    backImage.setColour({0.05f, 0.05f, 0.05f, 0.7f});
    backImage.setRaycastTarget(false);
    // The front is a child of the back and the returned image belongs to the front, so hiding the
    // whole bar means deactivating the parent object, named name + "Back".
    GameObject& front = placed(back, name, kFill);
    auto& image = front.addComponent<eui::Image>();
    image.setColour(colour);
    image.setFillMethod(eui::FillMethod::Horizontal);
    image.setFillAmount(fill);
    image.setRaycastTarget(false);
    return image;
}

namespace {
// Captions stay readable on the smallest phone shape: 3 % of its height at a 4:3 scale.
constexpr float kCaptionFont = 28;
}  // namespace

eui::Button& button(GameObject& parent, const std::string& name, const std::string& caption,
                    const Place& at, std::function<void()> onClick, Colour colour) {
    GameObject& o = placed(parent, name, at);
    o.addComponent<eui::Image>().setColour(colour);
    auto& b = o.addComponent<eui::Button>();
    // An empty onClick registers nothing; the caller can still add handlers through the returned
    // Button.
    if (onClick) b.onClick().add(name, std::move(onClick));
    label(o, name + "Label", caption, kCaptionFont, kFill);
    return b;
}

GameObject& kitButton(GameObject& parent, const std::string& name, const std::string& caption,
                      const Place& at, const std::string& kitName, Colour colour) {
    GameObject& o = placed(parent, name, at);
    o.addComponent<eui::Image>().setColour(colour);
    // The control is bound by kitName, while name only labels the objects.
    o.addComponent<eui::OnScreenButton>().setButtonName(kitName);
    label(o, name + "Label", caption, kCaptionFont, kFill);
    return o;
}

}  // namespace scenes::ui
