#pragma once
// The free-roam scene: the shared city with the hero, the free-mode controller with its HUD
// and panels, a start point for every mission and every mission's content, reused from the
// career level files.

namespace engine {
class World;
}

namespace scenes {

void buildFreeRoamScene(engine::World& world);

}  // namespace scenes
