/*
 * Builds the rebinding screen as a hidden layer with two cards of equal size: the list of bindings
 * and the question about a clash. The buttons hold no logic of their own. Most of them forward a
 * click to the one RebindPanel on the layer, which is handed the rows, texts and cards it works
 * on. Opening and leaving the screen only swap which of two objects is active, the settings panel
 * or the layer.
 */
#include "scenes/frontend/controls_screen.h"

#include "engine/core/world.h"
#include "engine/input/bindings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/frontend/rebind_panel.h"
#include "scenes/data_files.h"
#include "scenes/frontend/front_widgets.h"
#include "scenes/frontend/settings_panel.h"

namespace scenes::front {

using namespace engine;
using game::frontend::RebindPanel;

namespace {

// Short enough for the widest phones, whose screens are fewest canvas units tall.
constexpr Vec2 kCardSize{1020, 600};
// Two columns centred at -250 and 250 span 990 of the card's 1020 units, with 10 between them.
constexpr Vec2 kRow{490, 40};
// The ninth row is centred 132 + 8 * 44 = 484 below the card's top and ends at 504, just above the
// bottom buttons, which start at 526.
constexpr float kRowPitch = 44;
constexpr int kRowsPerColumn = 9;
constexpr int kRowCount = 2 * kRowsPerColumn;

// The closure keeps a weak Ref, so a click after the panel has gone does nothing.
template <class Fn>
std::function<void()> on(RebindPanel& panel, Fn fn) {
    return [ref = Ref<RebindPanel>(panel), fn] {
        if (RebindPanel* p = ref.get()) fn(*p);
    };
}

std::function<void()> show(GameObject& from, GameObject& to) {
    return [fromRef = Ref<GameObject>(from), toRef = Ref<GameObject>(to)] {
        if (GameObject* f = fromRef.get()) f->setActive(false);
        if (GameObject* t = toRef.get()) t->setActive(true);
    };
}

// Works only on buttons whose child 0 carries a Text, as bigButton's do; the result is
// dereferenced unchecked.
engine::ui::Text& captionOf(engine::ui::Button& button) {
    return *button.gameObject().transform().child(0).gameObject().getComponent<engine::ui::Text>();
}

}  // namespace

GameObject& addControlsScreen(GameObject& canvas, GameObject& settings) {
    GameObject& layer = ui::panel(canvas, "controlsPanel", ui::kFill, {0, 0, 0, 0.78f});
    GameObject& card = ui::panel(layer, "card", {{0.5f, 0.5f}, {0, 0}, kCardSize}, kCard);
    auto& rebind = layer.addComponent<RebindPanel>();
    // What Defaults gives back is what the game ships with, not the built-in fallback.
    rebind.defaults =
        engine::input::Bindings::loadFile(dataRoot() / "input" / "bindings.json").bindings;

    ui::label(card, "controlsTitle", "CONTROLS", 40, {{0.5f, 1}, {0, -34}, {500, 50}}, kGold);
    auto& device = bigButton(card, "deviceBtn", "KEYBOARD", {{0, 1}, {140, -40}, {220, 56}},
                             on(rebind, [](RebindPanel& p) { p.switchDevice(); }), kBlue, 26);
    rebind.deviceText = captionOf(device);
    rebind.status = ui::label(card, "rebindStatus", "", 26, {{0.5f, 1}, {0, -86}, {980, 34}});

    for (int i = 0; i < kRowCount; ++i) {
        const int column = i / kRowsPerColumn;
        const int line = i % kRowsPerColumn;
        const Place at{
            {0.5f, 1},
            {column == 0 ? -250.0f : 250.0f, -132 - kRowPitch * static_cast<float>(line)},
            kRow};
        // The row holds its button and the button's shadow, so an unused row hides whole.
        GameObject& row = ui::panel(card, "row" + std::to_string(i), at);
        auto& bind = bigButton(row, "bind", "", {{0.5f, 0.5f}, {0, 0}, kRow},
                               on(rebind, [i](RebindPanel& p) { p.pressRow(i); }), kGrey, 26);
        // Both lists grow in the same pass, so an index into either matches the i that the button
        // passes to pressRow.
        rebind.rows.push_back(row);
        rebind.rowTexts.push_back(captionOf(bind));
    }

    bigButton(card, "defaultsBtn", "DEFAULTS", {{0.5f, 0}, {-160, 42}, {260, 64}},
              on(rebind, [](RebindPanel& p) { p.restoreDefaults(); }), kRed, 28);
    auto& back = bigButton(card, "controlsBackBtn", "BACK", {{0.5f, 0}, {160, 42}, {260, 64}},
                           show(layer, settings), kOrange, 28);
    // Leaving also drops a rebinding in progress, through the same call as the clash card's
    // CANCEL; the swap of screens is the button's first listener.
    back.onClick().add("give up", on(rebind, [](RebindPanel& p) { p.cancel(); }));

    // The clash: over the list, until the player settles it.
    // Up instead of the list, so no row lies under its buttons.
    GameObject& clash = ui::panel(layer, "clashPanel", {{0.5f, 0.5f}, {0, 0}, kCardSize}, kCard);
    rebind.clashText = ui::label(clash, "clashText", "", 28, {{0.5f, 0.5f}, {0, 90}, {940, 160}});
    // Centres 250 apart leave 30 between buttons 220 wide; CANCEL at 375 completes the row of
    // four.
    const struct {
        const char* name;
        const char* caption;
        engine::input::ClashChoice choice;
        float x;
    } kChoices[] = {{"clashSwap", "SWAP", engine::input::ClashChoice::Swap, -375},
                    {"clashTake", "TAKE", engine::input::ClashChoice::Take, -125},
                    {"clashShare", "SHARE", engine::input::ClashChoice::Share, 125}};
    for (const auto& c : kChoices)
        bigButton(clash, c.name, c.caption, {{0.5f, 0.5f}, {c.x, -80}, {220, 80}},
                  on(rebind, [choice = c.choice](RebindPanel& p) { p.settle(choice); }), kBlue, 30);
    bigButton(clash, "clashCancel", "CANCEL", {{0.5f, 0.5f}, {375, -80}, {220, 80}},
              on(rebind, [](RebindPanel& p) { p.cancel(); }), kGrey, 30);
    rebind.clashPanel = clash;
    rebind.list = card;
    clash.setActive(false);

    addSettingsEntry(settings, "controlsBtn", "CONTROLS", show(settings, layer));
    layer.setActive(false);
    return layer;
}

}  // namespace scenes::front
