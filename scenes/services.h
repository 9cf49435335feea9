#pragma once
// The single instances every scene carries: the ads manager (which keeps itself across loads,
// so a copy in a later scene removes itself) and the currency accessor.

namespace engine {
class World;
}

namespace scenes {

void addSingleInstances(engine::World& world);

}  // namespace scenes
