/*
 * Supplies the building blocks the front-end screens are put together from: text lookup, the
 * backdrop canvas, buttons, dialogs, the coin counter, keyboard focus and the loading panel. A
 * scene usually makes its canvas first, hangs panels and buttons on it, and adds the navigation
 * once its buttons exist, because that step finds them by name. Sibling order matters throughout,
 * since later children draw over earlier ones. The helpers return references or pointers into the
 * scene, which the scene's objects own.
 */
#include "scenes/frontend/front_widgets.h"

#include <array>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frontend/menu_navigation.h"
#include "scenes/data_files.h"

namespace scenes::front {

using engine::GameObject;

// Only a reference to the log is kept, so the log must outlive this object.
Texts::Texts(std::string_view file, engine::Log& log)
    : mData(loadData(std::string("frontend/") + std::string(file), log)),
      mFile("frontend/" + std::string(file)),
      mLog(log) {}

// The key becomes part of a path, so "title" is read from /texts/title. An empty text in the file
// is treated like a missing one: it is logged and the key itself is shown.
std::string Texts::operator()(std::string_view key) const {
    const std::string pointer = "/texts/" + std::string(key);
    const std::string text = dataValue(mData, pointer, std::string(), mLog, mFile);
    if (!text.empty()) return text;
    mLog.warn("Data {} has no text {}", mFile, pointer);
    return std::string(key);
}

GameObject& screenCanvas(engine::World& world, const std::string& name, const std::string& title,
                         const std::string& subtitle) {
    GameObject& canvas = ui::canvas(world, name);
    ui::panel(canvas, "sky", ui::kFill, {0.05f, 0.07f, 0.17f, 1});
    ui::panel(canvas, "glow", {{0.5f, 0}, {0, 200}, {4000, 400}}, {0.1f, 0.12f, 0.3f, 1});
    // The skyline: towers of a few heights along the bottom edge, some windows lit.
    static constexpr std::array<float, 16> kHeights{180, 260, 140, 320, 220, 380, 160, 280,
                                                    200, 340, 150, 300, 240, 190, 360, 210};
    // The strip has no height and lies on the bottom edge, so a tower raised by half its own
    // height stands exactly on that edge.
    GameObject& skyline = ui::panel(canvas, "skyline", {{0.5f, 0}, {0, 0}, {2400, 0}});
    for (std::size_t i = 0; i < kHeights.size(); ++i) {
        const float h = kHeights[i];
        // Sixteen steps of 150 fill the 2400 units: the first tower is centred at -1125 and the
        // last at 1125, with gaps of 14 between towers 136 wide.
        const float x = -1200.0f + 150.0f * static_cast<float>(i) + 75.0f;
        GameObject& tower = ui::panel(skyline, "tower" + std::to_string(i),
                                      {{0.5f, 0}, {x, h / 2}, {136, h}}, {0.03f, 0.04f, 0.1f, 1});
        // Of three neighbouring sums i + w exactly one divides by 3, so each tower shows two of
        // its three windows. Tower 1 lacks window 2, tower 2 lacks window 1.
        for (int w = 0; w < 3; ++w)
            if ((i + static_cast<std::size_t>(w)) % 3 != 0)
                ui::panel(tower, "window" + std::to_string(w),
                          {{0.5f, 1},
                           {-36.0f + 36.0f * static_cast<float>(w), -30.0f - 40.0f * w},
                           {14, 18}},
                          {0.95f, 0.8f, 0.35f, 0.6f});
    }
    // The backdrop must not catch clicks. The loop covers just the images made so far, so it has
    // to run before a caller adds buttons to the canvas.
    for (auto* image : canvas.getComponentsInChildren<engine::ui::Image>())
        image->setRaycastTarget(false);
    if (!title.empty()) {
        // Below the top banner's strip.
        ui::label(canvas, "titleShadow", title, 68, {{0.5f, 1}, {4, -114}, {1000, 84}},
                  {0, 0, 0, 0.6f});
        ui::label(canvas, "title", title, 68, {{0.5f, 1}, {0, -110}, {1000, 84}}, kGold);
    }
    if (!subtitle.empty())
        ui::label(canvas, "subtitle", subtitle, 30, {{0.5f, 1}, {0, -172}, {800, 40}},
                  {0.75f, 0.85f, 1, 1});
    return canvas;
}

engine::ui::Button& bigButton(GameObject& parent, const std::string& name,
                              const std::string& caption, const Place& at,
                              std::function<void()> onClick, Colour colour, float fontSize) {
    // The shadow is a sibling made before the button, so it lies underneath, and it takes no
    // clicks. Being a sibling, it stays visible if only the button is hidden; to hide both, put
    // them in a holder and hide that.
    ui::panel(parent, name + "Shadow", {at.anchor, at.offset + Vec2(0, -6), at.size},
              {0, 0, 0, 0.45f})
        .getComponent<engine::ui::Image>()
        ->setRaycastTarget(false);
    engine::ui::Button& button = ui::button(parent, name, "", at, std::move(onClick), colour);
    GameObject& o = button.gameObject();
    // The builder's caption is child 0: give it the screen's size and the caption.
    if (auto* label = o.transform().child(0).gameObject().getComponent<engine::ui::Text>()) {
        label->setText(caption);
        label->setFontSize(fontSize);
    }
    return button;
}

engine::ui::Text& coinCounter(GameObject& canvas, const std::string& name) {
    GameObject& pill =
        ui::panel(canvas, name + "Pill", {{1, 1}, {-150, -48}, {240, 64}}, {0, 0, 0, 0.55f});
    ui::label(pill, "coin", "\u25CF", 44, {{0, 0.5f}, {38, 2}, {50, 60}}, kGold);
    auto& number = ui::label(pill, name, "0", 34, {{0, 0.5f}, {140, 0}, {160, 60}});
    // Left alignment keeps the first digit beside the coin as the number grows.
    number.setAlignment(engine::ui::TextAlignment::MiddleLeft);
    return number;
}

GameObject& dialog(GameObject& canvas, const std::string& name, const std::string& title,
                   const std::string& body, Vec2 size, float raise) {
    GameObject& dim = ui::panel(canvas, name, ui::kFill, {0, 0, 0, 0.7f});
    GameObject& card = ui::panel(dim, "card", {{0.5f, 0.5f}, {0, raise}, size}, kCard);
    // Eight units high and centred 4 below the top, the band ends flush with the card's upper
    // edge.
    ui::panel(card, "band", {{0.5f, 1}, {0, -4}, {size.x, 8}}, kGold);
    ui::label(card, "title", title, 44, {{0.5f, 1}, {0, -64}, {size.x - 40, 60}}, kGold);
    // With an empty body no "body" child exists, so code that looks for one must allow for that.
    if (!body.empty()) ui::label(card, "body", body, 28, {{0.5f, 1}, {0, -130}, {size.x - 60, 80}});
    dim.setActive(false);
    return dim;
}

// Finds the card by the name that dialog() gives it and dereferences the result, so it must be
// given a layer made there.
GameObject& cardOf(GameObject& dialog) {
    return dialog.transform().find("card")->gameObject();
}

void addMenuNavigation(GameObject& canvas, std::initializer_list<const char*> backButtons) {
    GameObject& frame = ui::panel(canvas, "focusFrame", ui::kFill);
    const float t = 8;
    // A size of 0 marks the side along which an edge stretches: x for top and bottom, y for left
    // and right.
    for (const auto& [name, at] : {std::pair{"top", Place{{0.5f, 1}, {0, 0}, {0, t}}},
                                   std::pair{"bottom", Place{{0.5f, 0}, {0, 0}, {0, t}}},
                                   std::pair{"left", Place{{0, 0.5f}, {0, 0}, {t, 0}}},
                                   std::pair{"right", Place{{1, 0.5f}, {0, 0}, {t, 0}}}}) {
        GameObject& edge = ui::panel(frame, name, at, kGold);
        auto* rect = edge.getComponent<engine::ui::RectTransform>();
        // Edges run the whole side of whatever button the frame rides on.
        if (at.size.x == 0) {
            // The anchors span the frame's width, and the size is what is added to it: around a
            // button 380 wide the edge is 380 + 16 = 396 long and 8 thick, which closes the
            // corners.
            rect->setAnchors({0, at.anchor.y}, {1, at.anchor.y});
            rect->setSizeDelta({2 * t, t});
        } else {
            rect->setAnchors({at.anchor.x, 0}, {at.anchor.x, 1});
            rect->setSizeDelta({t, 2 * t});
        }
        edge.getComponent<engine::ui::Image>()->setRaycastTarget(false);
    }
    frame.setActive(false);
    auto& nav = canvas.addComponent<game::frontend::MenuNavigation>();
    nav.marker = frame;
    // Buttons are looked up once, here, hidden ones included, so they must already exist. A name
    // that is not found, or an object without a Button, is skipped silently; the rest keep the
    // order given.
    for (const char* name : backButtons)
        if (GameObject* o = canvas.world().findIncludingInactive(name))
            if (auto* b = o->getComponent<engine::ui::Button>()) nav.backButtons.emplace_back(*b);
}

// The bar starts empty and the percentage blank; the caller shows the panel and fills both in.
Loading loadingPanel(GameObject& canvas, const std::string& caption) {
    Loading l;
    GameObject& panel = ui::panel(canvas, "LoadingPanel", ui::kFill, {0.04f, 0.05f, 0.12f, 1});
    ui::label(panel, "loadingCaption", caption, 44, {{0.5f, 0.55f}, {0, 40}, {800, 60}}, kGold);
    l.bar = &ui::bar(panel, "LoadingBar", {{0.5f, 0.45f}, {0, 0}, {760, 36}}, kOrange, 0.0f);
    l.text = &ui::label(panel, "LoadingText", "", 30, {{0.5f, 0.45f}, {0, -60}, {300, 50}});
    panel.setActive(false);
    l.panel = &panel;
    return l;
}

}  // namespace scenes::front
