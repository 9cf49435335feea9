#pragma once
// A capsule collider: `height` is the full length along the direction axis (caps included,
// never less than twice the radius). Height, radius, centre and direction may all change
// while running; the shape is rebuilt along the new axis.

#include "engine/physics/collider.h"

namespace engine::physics {

class CapsuleCollider : public Collider {
  public:
    float radius() const { return mRadius; }
    void setRadius(float radius);
    float height() const { return mHeight; }
    void setHeight(float height);
    // 0, 1, 2: the capsule lies along the object's X, Y or Z axis.
    int direction() const { return mDirection; }
    void setDirection(int axis);
    ShapeDesc shapeDesc() const override;

  private:
    float mRadius = 0.5f;
    float mHeight = 2.0f;
    int mDirection = 1;
};

}  // namespace engine::physics
