#pragma once
// The police car of the drive-it-back mission: a drivable car with the mission marker
// component, a driver's door to stand at and a screen marker, built hidden until the
// mission arms it.

#include "engine/core/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace scenes {

engine::GameObject& buildMissionVehicle(engine::World& world, const engine::Vec3& position,
                                        float yawDegrees);

}  // namespace scenes
