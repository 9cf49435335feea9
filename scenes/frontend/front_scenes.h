#pragma once
// The scenes around the career until their screens are built in full: the splash (on to
// build index 1 after 4 s), the main menu (play), the level selection (the eight career
// levels, locked above "UnlockLevel", and free mode) and free roam (the city and the hero).

namespace engine {
class World;
}

namespace scenes {

void buildSplashScene(engine::World& world);
void buildMainMenuScene(engine::World& world);
void buildLevelSelectionScene(engine::World& world);
void buildFreeModeScene(engine::World& world);

}  // namespace scenes
