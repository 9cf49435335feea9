#include "scenes/frontend/front_scenes.h"

#include "engine/core/world.h"
#include "scenes/career/career_hero.h"
#include "scenes/city/city_builder.h"
#include "scenes/data_files.h"
#include "scenes/freeroam/free_mode_scene.h"
#include "scenes/services.h"

namespace scenes {

using namespace engine;

void buildFreeModeScene(World& world) {
    buildFreeRoamScene(world);
}

}  // namespace scenes
