#pragma once
// A sphere collider. Under a non-uniform scale the radius follows the largest axis.

#include "engine/physics/collider.h"

namespace engine::physics {

class SphereCollider : public Collider {
  public:
    float radius() const { return mRadius; }
    // Must be positive; anything else is refused and logged.
    void setRadius(float radius);
    ShapeDesc shapeDesc() const override;

  private:
    float mRadius = 0.5f;
};

}  // namespace engine::physics
