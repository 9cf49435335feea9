#pragma once
// The settings panel, one build for the main menu and the gameplay pause panel: the sound
// and music toggles, the quality slider with a notch button at each end, a row of further
// entries and the way back. Everything is sized for a thumb and reachable with keys and a
// pad through the notch buttons.
//
// More entries (e.g. the controls) go in its "entries" row:
//     scenes::front::addSettingsEntry(panel, "controlsBtn", "CONTROLS", [..] { ... });

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace scenes::front {

// The panel, hidden, as a full-screen layer of `canvas`; `onBack` runs after the panel has
// hidden itself (to show what opened it). The panel's back button is "settingsBackBtn".
engine::GameObject& buildSettingsPanel(engine::GameObject& canvas, std::function<void()> onBack);

// A button in the panel's row of further entries, after those already there (four fit).
void addSettingsEntry(engine::GameObject& panel, const std::string& name,
                      const std::string& caption, std::function<void()> onClick);

}  // namespace scenes::front
