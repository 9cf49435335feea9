#pragma once
// The build's ordered list of scenes. Index 0 is the scene a run starts in.

namespace engine {
class World;
}

namespace scenes {

void addBuildScenes(engine::World& world);

}  // namespace scenes
