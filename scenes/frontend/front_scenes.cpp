#include "scenes/frontend/front_scenes.h"

#include "engine/core/world.h"
#include "scenes/career/career_hero.h"
#include "scenes/city/city_builder.h"
#include "scenes/data_files.h"
#include "scenes/services.h"

namespace scenes {

using namespace engine;

void buildFreeModeScene(World& world) {
    addSingleInstances(world);
    Log& log = world.log();
    const nlohmann::json data = loadData("career/career.json", log);
    buildCity(world, cityLayoutFrom(data.value("city", nlohmann::json::object()), log,
                                    "career/career.json"));
    GameObject& hero = buildCareerHero(world, {0, 0.3f, -27});
    buildCareerCamera(world, hero);
}

}  // namespace scenes
