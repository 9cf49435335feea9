#pragma once
// A small scene that shows the loop working: objects made from a template, a timed
// sequence, a delayed call and a background load into a second scene, each logged.

namespace engine {
class World;
}

namespace scenes {

void buildDemoScene(engine::World& world);
void buildDemoNextScene(engine::World& world);

}  // namespace scenes
