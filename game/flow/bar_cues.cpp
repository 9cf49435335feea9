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
constexpr float kCueFont = 17;
}  // namespace

void showBarCues(engine::World& world, bool on) {
    for (const Cue& c : kCues) {
        engine::GameObject* bar = world.findIncludingInactive(c.bar);
        if (!bar) continue;
        const std::string name = std::string(c.bar) + "Cue";
        engine::GameObject* cue = nullptr;
        for (engine::Transform* child : bar->transform().children())
            if (child->gameObject().name() == name) cue = &child->gameObject();
        if (!cue && !on) continue;
        if (!cue) {
            cue = &world.createObject(name, &bar->transform());
            cue->addComponent<engine::ui::RectTransform>().stretchToParent();
            auto& text = cue->addComponent<engine::ui::Text>();
            text.setText(c.word);
            text.setFontSize(kCueFont);
            text.setAlignment(engine::ui::TextAlignment::MiddleLeft);
            text.setColour(engine::ui::Colour::black());
        }
        if (cue->activeSelf() != on) cue->setActive(on);
    }
}

}  // namespace game::flow
