/*
 * Turns the names given as text in scenario steps into live objects, and reads or works the
 * interface and input through them. An object found here can be pressed or handed to one of the
 * readers, which answer with an empty optional when it lacks the needed component. Axes and
 * buttons need no object: their names are matched against the engine's input, and what is not
 * known there goes to the joystick kit. Nothing is remembered between calls.
 */
#include "app/scenario_ui.h"

#include <limits>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key.h"
#include "engine/input/script_input.h"
#include "engine/input/virtual_controls.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {

engine::GameObject* findScenarioObject(engine::World& world, const std::string& object) {
    if (object.rfind("tag:", 0) == 0) {
        const std::string tag = object.substr(4);
        const engine::GameObject* hero = world.findWithTag("Player");
        // With no hero in the world, distances are measured from the origin, so a tag can still
        // find something.
        const engine::Vec3 from = hero ? hero->transform().position() : engine::Vec3(0);
        engine::GameObject* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (engine::GameObject* c : world.findAllWithTag(tag)) {
            const float d = glm::distance(c->transform().position(), from);
            // Only a strictly nearer object replaces the best, so at equal distance the one listed
            // first is kept.
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
        return best;
    }
    // A path or name may name an inactive object: conditions like "inactive" need it.
    engine::GameObject* o = world.find(object);
    return o ? o : world.findIncludingInactive(object);
}

// Each refusal returns before the click, and the tests run in turn, so only the first reason that
// applies is told.
std::string scenarioPress(engine::GameObject& object) {
    auto* button = object.getComponent<engine::ui::Button>();
    if (!button) return object.name() + " has no button";
    if (!button->isActiveAndEnabled()) return object.name() + "'s button is disabled";
    if (!button->interactable()) return object.name() + " is not interactable";
    button->click();
    return {};
}

std::optional<float> scenarioFill(const engine::GameObject& object) {
    if (const auto* image = object.getComponent<engine::ui::Image>()) return image->fillAmount();
    return std::nullopt;
}

std::optional<std::string> scenarioText(const engine::GameObject& object) {
    if (const auto* text = object.getComponent<engine::ui::Text>()) return text->text();
    return std::nullopt;
}

std::optional<WidgetPlace> scenarioWidgetPlace(const engine::GameObject& object) {
    const auto* rect = object.getComponent<engine::ui::RectTransform>();
    if (!rect) return std::nullopt;
    const engine::ui::Placement p = rect->placement();
    return WidgetPlace{p.rect.center(), p.unitScale};
}

std::optional<std::string> scenarioAnimatorStates(const engine::GameObject& object) {
    const auto* animator = object.getComponent<engine::anim::Animator>();
    if (!animator) return std::nullopt;
    std::string states(animator->currentStateInfo(0).name);
    // A cross-fade from Idle to Run gives "Idle > Run", so a comparison with a single state name
    // does not match during one.
    if (animator->isInTransition(0)) states += " > " + std::string(animator->nextStateInfo(0).name);
    return states;
}

namespace {
engine::input::Input& inputOf(engine::World& world) {
    return world.ensureSystem<engine::input::Input>();
}
}  // namespace

// A name that is no engine axis is passed on unchecked, so a misspelt one gives no error here.
void scenarioAxis(engine::World& world, engine::input::ScriptInput& script, const std::string& name,
                  float value) {
    // Engine axes ("Horizontal") first; any other name is a stick of the joystick kit.
    if (inputOf(world).hasAxis(name))
        script.setAxis(name, value);
    else
        script.setJoystickAxis(name, value);
}

void scenarioButton(engine::World& world, engine::input::ScriptInput& script,
                    const std::string& name, ButtonAction action) {
    using Script = engine::input::ScriptInput;
    struct Ways {
        void (Script::*button)(std::string_view);
        void (Script::*key)(engine::input::Key);
        void (Script::*kit)(std::string_view);
    };
    // The rows stand in the order of ButtonAction, whose value is the index: Tap is 2 and picks
    // the third row. A new action needs its own row, or the lookup reads past the table.
    static constexpr Ways kWays[] = {
        {&Script::holdButton, &Script::holdKey, &Script::holdJoystickButton},
        {&Script::releaseButton, &Script::releaseKey, &Script::releaseJoystickButton},
        {&Script::tapButton, &Script::tapKey, &Script::tapJoystickButton},
    };
    const Ways& ways = kWays[static_cast<int>(action)];
    // The joystick kit's buttons follow engine buttons of the same name, so a bound name
    // presses both; a key name presses that key; anything else is a kit button.
    if (inputOf(world).hasButton(name))
        (script.*ways.button)(name);
    else if (auto key = engine::input::keyFromName(name))
        (script.*ways.key)(*key);
    else
        (script.*ways.kit)(name);
}

}  // namespace app
