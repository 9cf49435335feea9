/*
 * Adds a text label beside each known bar and switches it on or off. Labels are built the first
 * time they are wanted and found again by name among the bar's children, so repeated calls neither
 * duplicate them nor need any stored state.
 */
#include "game/flow/bar_cues.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game::flow {

namespace {
struct Cue {
    const char* bar;
    const char* word;
};
constexpr Cue kCues[] = {
    {"staminaBar", "STAMINA"}, {"healthBar", "HEALTH"}, {"_FireHealth", "FIRE"}};
// Readable on every phone shape we ship for.
constexpr float kCueFont = 28;
}  // namespace

void showBarCues(engine::World& world, bool on) {
    for (const Cue& c : kCues) {
        // Includes inactive objects, so a bar that is hidden for now still gets its word.
        engine::GameObject* bar = world.findIncludingInactive(c.bar);
        if (!bar) continue;
        const std::string name = std::string(c.bar) + "Cue";
        engine::GameObject* cue = nullptr;
        for (engine::Transform* child : bar->transform().children())
            if (child->gameObject().name() == name) cue = &child->gameObject();
        // Nothing to hide, so no label is built just to be switched off.
        if (!cue && !on) continue;
        if (!cue) {
            cue = &world.createObject(name, &bar->transform());
            // Beside the bar's right end: inside it the word would be too small to read.
            auto& rect = cue->addComponent<engine::ui::RectTransform>();
            // The anchor is the middle of the bar's right edge and the pivot the label's own left
            // middle, so the label grows rightwards. It spans 10 to 180 units past the bar and is
            // 28 * 1.3 = 36.4 units high.
            rect.setAnchors({1, 0.5f}, {1, 0.5f});
            rect.setPivot({0, 0.5f});
            rect.setAnchoredPosition({10, 0});
            rect.setSizeDelta({170, kCueFont * 1.3f});
            auto& text = cue->addComponent<engine::ui::Text>();
            text.setText(c.word);
            text.setFontSize(kCueFont);
            text.setAlignment(engine::ui::TextAlignment::MiddleLeft);
            text.setColour(engine::ui::Colour::white());
        }
        if (cue->activeSelf() != on) cue->setActive(on);
    }
}

}  // namespace game::flow
