#pragma once
// The front-end scenes: the splash with the first run's consent, the main menu with the
// character selection and the daily reward, and the mode and level selection; and free roam
// (the city and the hero) until its controller comes.

namespace engine {
class World;
}

namespace scenes {

void buildSplashScene(engine::World& world);
void buildMainMenuScene(engine::World& world);
void buildLevelSelectionScene(engine::World& world);
void buildFreeModeScene(engine::World& world);

}  // namespace scenes
