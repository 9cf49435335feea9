#pragma once
// The hero and his camera rig for the career scene.

#include "engine/core/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace scenes {

engine::GameObject& buildCareerHero(engine::World& world, const engine::Vec3& position);
engine::GameObject& buildCareerCamera(engine::World& world, engine::GameObject& hero);

}  // namespace scenes
