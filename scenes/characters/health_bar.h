#pragma once
// The health bar over a street fighter: a dark frame turned toward the camera with a coloured
// fill inside. The fill's pivot is its left end, so the damage components, which set the bar's
// horizontal scale to the health left, shrink it toward the left like a gauge.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace scenes::characters {

// Keeps its object turned as the main camera is (after everything has moved).
class FaceCamera : public engine::Component {
  public:
    void onAfterMovement() override;
};

// Makes "HealthBarFrame" above `owner`'s origin at `height` and returns its "HealthBar", the
// object whose horizontal scale shows health.
engine::GameObject& buildHealthBar(engine::World& world, engine::GameObject& owner, float height,
                                   const engine::Vec4& fill);

}  // namespace scenes::characters
