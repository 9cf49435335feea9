/*
 * Builds the accessibility screen as a layer that starts hidden, with one row for each entry of
 * AccessibilityPanel::switches(), and adds the button in the settings that opens it. Opening and
 * going back mirror each other: each hides one panel before showing the other. A press on a row
 * passes its index to the panel, whose captions list holds the row texts in the same order.
 */
#include "scenes/frontend/accessibility_screen.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/frontend/accessibility_panel.h"
#include "scenes/frontend/front_widgets.h"
#include "scenes/frontend/settings_panel.h"

namespace scenes::front {

using namespace engine;
using game::frontend::AccessibilityPanel;

GameObject& addAccessibilityScreen(GameObject& canvas, GameObject& settings) {
    GameObject& layer = ui::panel(canvas, "accessPanel", ui::kFill, {0, 0, 0, 0.78f});
    GameObject& card = ui::panel(layer, "card", {{0.5f, 0.5f}, {0, 0}, {860, 600}}, kCard);
    auto& panel = layer.addComponent<AccessibilityPanel>();
    ui::label(card, "accessTitle", "ACCESSIBILITY", 38, {{0.5f, 1}, {0, -36}, {600, 50}}, kGold);
    const auto& switches = AccessibilityPanel::switches();
    for (std::size_t i = 0; i < switches.size(); ++i) {
        // Rows are 52 high and 60 apart, which leaves a gap of 8; row 0 is placed at -100 from the
        // card's top edge and row 3 at -280.
        auto& row = bigButton(
            card, "access" + std::to_string(i), "",
            {{0.5f, 1}, {0, -100 - 60.0f * static_cast<float>(i)}, {760, 52}},
            [ref = Ref<AccessibilityPanel>(panel), i] {
                if (AccessibilityPanel* p = ref.get()) p->flip(i);
            },
            kGrey, 26);
        // Relies on bigButton keeping its text as the first child. Pushing once per row makes
        // captions[i] the text of switch i.
        panel.captions.push_back(
            *row.gameObject().transform().child(0).gameObject().getComponent<engine::ui::Text>());
    }
    bigButton(
        card, "accessBackBtn", "BACK", {{0.5f, 0}, {0, 44}, {260, 64}},
        [layerRef = Ref<GameObject>(layer), settingsRef = Ref<GameObject>(settings)] {
            if (GameObject* l = layerRef.get()) l->setActive(false);
            if (GameObject* s = settingsRef.get()) s->setActive(true);
        },
        kOrange, 28);
    addSettingsEntry(settings, "accessBtn", "ACCESS",
                     [layerRef = Ref<GameObject>(layer), settingsRef = Ref<GameObject>(settings)] {
                         if (GameObject* s = settingsRef.get()) s->setActive(false);
                         if (GameObject* l = layerRef.get()) l->setActive(true);
                     });
    layer.setActive(false);
    return layer;
}

}  // namespace scenes::front
