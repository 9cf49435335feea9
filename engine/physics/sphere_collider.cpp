/*
 * Validates a sphere's radius, signals real changes through shapeChanged and describes the sphere
 * on request.
 */
#include "engine/physics/sphere_collider.h"

namespace engine::physics {

void SphereCollider::setRadius(float radius) {
    // Negated so that NaN is refused along with zero and negatives.
    if (!(radius > 0)) {
        refuse("sphere radius must be positive; kept the previous radius");
        return;
    }
    if (radius == mRadius) return;  // no rebuild for the same size
    mRadius = radius;
    shapeChanged();
}

ShapeDesc SphereCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.radius = mRadius;
    return d;
}

}  // namespace engine::physics
