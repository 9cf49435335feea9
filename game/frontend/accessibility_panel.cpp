/*
 * Drives every row of the screen from one table, so reading, flipping and captioning share the
 * same rule for a missing preference. A press stores the new value, applies it, then redraws all
 * captions from the store.
 */
#include "game/frontend/accessibility_panel.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/state/accessibility.h"

namespace game::frontend {

namespace prefs = state::prefs;

const std::vector<AccessibilityPanel::Switch>& AccessibilityPanel::switches() {
    // Row order is a contract: captions and the index passed to flip both count from it. The last
    // value is the state assumed with no stored key, and only flight starts on.
    static const std::vector<Switch> kSwitches = {
        {prefs::kSprintToggle, "SPRINT", "HOLD", "TAP ON / OFF", false},
        {prefs::kHoseToggle, "HOSE", "HOLD", "TAP ON / OFF", false},
        {prefs::kFlyToggle, "FLY", "HOLD", "TAP ON / OFF", true},
        {prefs::kInstantText, "STATEMENTS", "TYPED", "AT ONCE", false},
        {prefs::kLargeText, "TEXT SIZE", "NORMAL", "LARGE", false},
        {prefs::kShapeCues, "MARKERS AND BARS", "COLOUR", "SHAPES AND WORDS", false},
        {prefs::kReduceMotion, "CAMERA MOTION", "FULL", "REDUCED", false},
    };
    return kSwitches;
}

namespace {
bool isOn(const engine::PreferenceStore& store, const AccessibilityPanel::Switch& s) {
    // Only a stored 1 counts as on; any other stored number reads as off.
    return store.hasKey(s.key) ? store.getInt(s.key) == 1 : s.onWhenAbsent;
}
}  // namespace

void AccessibilityPanel::onEnable() {
    show();
}

void AccessibilityPanel::flip(std::size_t index) {
    if (index >= switches().size()) return;
    const Switch& s = switches()[index];
    // With no flight key stored, the switch reads as on, so the first press writes 0.
    world().prefs().setInt(s.key, isOn(world().prefs(), s) ? 0 : 1);
    state::applyAccessibility(world());
    show();
}

void AccessibilityPanel::show() {
    // The shorter list ends the loop, so a screen with fewer captions than switches is filled as
    // far as it goes.
    for (std::size_t i = 0; i < switches().size() && i < captions.size(); ++i)
        if (auto* t = captions[i].get()) {
            const Switch& s = switches()[i];
            t->setText(fmt::format("{}:  {}", s.label, isOn(world().prefs(), s) ? s.on : s.off));
        }
}

}  // namespace game::frontend
