/*
 * Each setter refuses a bad value, ignores an unchanged one and otherwise marks the shape for
 * rebuilding.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>

namespace engine::physics {

void CapsuleCollider::setRadius(float radius) {
    if (!(radius > 0)) {
        refuse("capsule radius must be positive; kept the previous radius");
        return;
    }
    if (radius == mRadius) return;  // no rebuild for the same size
    mRadius = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    // Zero is allowed, and the negated test refuses NaN.
    if (!(height >= 0)) {
        refuse("capsule height must not be negative; kept the previous height");
        return;
    }
    if (height == mHeight) return;
    mHeight = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        refuse("capsule direction is 0, 1 or 2 (X, Y, Z); kept the previous direction");
        return;
    }
    if (axis == mDirection) return;
    mDirection = axis;
    shapeChanged();
}

// The minimum height is applied here and not in the setters, so radius and height can be set in
// either order: radius 0.5 with height 0.4 is described as 1 tall, while height() still returns
// 0.4.
ShapeDesc CapsuleCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = mRadius;
    // A capsule is never shorter than its two caps.
    d.height = std::max(mHeight, 2 * mRadius);
    d.axis = mDirection;
    return d;
}

}  // namespace engine::physics
