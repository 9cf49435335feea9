#pragma once
// The accessibility screen behind the settings' ACCESS entry: a row per choice, each pressed
// to flip it, and the way back to the settings.

namespace engine {
class GameObject;
}

namespace scenes::front {

// Builds the screen ("accessPanel"), hidden, on `canvas` and adds its entry to `settings`.
engine::GameObject& addAccessibilityScreen(engine::GameObject& canvas,
                                           engine::GameObject& settings);

}  // namespace scenes::front
