#pragma once
// The controls screen behind the settings panel's CONTROLS entry: the rebinding list of every
// keyboard and gamepad action, the device switch, Defaults and the way back to the settings.

namespace engine {
class GameObject;
}

namespace scenes::front {

// Builds the screen, hidden, on `canvas` and adds its entry to the settings panel `settings`
// (made by buildSettingsPanel). The screen is "controlsPanel"; its back button returns to the
// settings.
engine::GameObject& addControlsScreen(engine::GameObject& canvas, engine::GameObject& settings);

}  // namespace scenes::front
