/*
 * Checks and stores the size, which shapeDesc() passes on before any scaling.
 */
#include "engine/physics/box_collider.h"

namespace engine::physics {

void BoxCollider::setSize(const Vec3& size) {
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(size.x > 0 && size.y > 0 && size.z > 0)) {
        refuse("box size must be positive on every axis; kept the previous size");
        return;
    }
    if (size == mSize) return;  // no rebuild for the same size
    mSize = size;
    shapeChanged();
}

ShapeDesc BoxCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.size = mSize;
    return d;
}

}  // namespace engine::physics
