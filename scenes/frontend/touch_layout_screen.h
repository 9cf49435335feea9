#pragma once
// The touch layout screen behind the settings' TOUCH LAYOUT entry (the menus' panel): the
// hero's controls to drag about, sliders for the size and opacity of the one last touched, a
// left-hand mirror, a reset and the way back.

namespace engine {
class GameObject;
}

namespace scenes::front {

// Builds the screen, hidden, on `canvas` and adds its entry to `settings`. The screen is
// "layoutPanel"; its back button returns to the settings.
engine::GameObject& addTouchLayoutScreen(engine::GameObject& canvas, engine::GameObject& settings);

}  // namespace scenes::front
