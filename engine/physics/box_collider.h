#pragma once
// A box collider: a box of `size` around `centre`, in the object's local space.

#include "engine/physics/collider.h"

namespace engine::physics {

class BoxCollider : public Collider {
  public:
    const Vec3& size() const { return mSize; }
    // Every axis must be positive; anything else is refused and logged.
    void setSize(const Vec3& size);
    ShapeDesc shapeDesc() const override;

  private:
    Vec3 mSize{1};
};

}  // namespace engine::physics
