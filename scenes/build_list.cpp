/*
 * Registers the scene builders by name in the order the build uses; Splash must stay first,
 * because a run starts at index 0 of this list.
 */
#include "scenes/build_list.h"

#include "engine/core/world.h"
#include "scenes/career/career_scene.h"
#include "scenes/frontend/front_scenes.h"

namespace scenes {

void addBuildScenes(engine::World& world) {
    auto& list = world.scenes();
    list.addScene("Splash", buildSplashScene);
    list.addScene("MainMenu", buildMainMenuScene);
    list.addScene("LevelSelection", buildLevelSelectionScene);
    list.addScene("CareerMode", buildCareerScene);
    list.addScene("FreeMode", buildFreeModeScene);
}

}  // namespace scenes
