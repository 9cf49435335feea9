#include "scenes/build_list.h"

#include "engine/core/world.h"
#include "scenes/demo/demo_scene.h"

namespace scenes {

void addBuildScenes(engine::World& world) {
    auto& list = world.scenes();
    list.addScene("Demo", buildDemoScene);
    list.addScene("DemoNext", buildDemoNextScene);
}

}  // namespace scenes
