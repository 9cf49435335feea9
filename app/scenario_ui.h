#pragma once
// What scenario steps read and do through the interface and the input kits.

#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class World;
class GameObject;
namespace input {
class ScriptInput;
}
}  // namespace engine

namespace app {

// OBJECT of a step: a name, a path from a root ("gameCanvas/pauseBtn"), or tag:TAG (the active
// object with that tag nearest the hero). Null when there is none.
engine::GameObject* findScenarioObject(engine::World& world, const std::string& object);

// Clicks the button on the object; an empty string when it was clicked, else why not.
std::string scenarioPress(engine::GameObject& object);
std::optional<float> scenarioFill(const engine::GameObject& object);
std::optional<std::string> scenarioText(const engine::GameObject& object);
// The states the object's animator plays on its first layer now (the next one too during a
// cross-fade); empty when it has no animator.
std::optional<std::string> scenarioAnimatorStates(const engine::GameObject& object);

// Where an interface object lies on the screen: its centre in pixels from the bottom-left,
// and the pixels per interface unit there. Nothing for an object off the interface.
struct WidgetPlace {
    engine::Vec2 centre;
    engine::Vec2 unitScale;
};
std::optional<WidgetPlace> scenarioWidgetPlace(const engine::GameObject& object);

// Named axes and buttons: the on-screen joystick kit's names first, then the engine's
// axes and buttons, then keys by name ("W", "Space").
void scenarioAxis(engine::World& world, engine::input::ScriptInput& script, const std::string& name,
                  float value);
enum class ButtonAction { Hold, Release, Tap };  // tap: pressed this frame, released the next
void scenarioButton(engine::World& world, engine::input::ScriptInput& script,
                    const std::string& name, ButtonAction action);

}  // namespace app
