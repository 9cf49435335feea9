/*
 * Trails the target along a smoothed level heading: each frame swings the heading round, works out
 * the wanted place from it, moves part of the way there and looks at the target. Until a snap has
 * happened, the frame step snaps instead of gliding in from afar.
 */
#include "kits/vehicle/vehicle_camera.h"

#include <cmath>

#include "engine/core/world.h"

namespace kits::vehicle {

using namespace engine;

namespace {
Vec3 flatHeading(const Transform& t, const Vec3& fallback) {
    Vec3 f = t.forward();
    f.y = 0;
    return glm::dot(f, f) > 1e-6f ? glm::normalize(f) : fallback;
}
// The share of the remaining gap to close, independent of frame rate: rate 5 over 0.1 s gives 1 -
// e^-0.5, about 0.39, and zero time gives 0.
float blend(float rate, float dt) {
    return 1.0f - std::exp(-rate * dt);
}
}  // namespace

Vec3 VehicleCamera::desiredPosition() const {
    const GameObject* t = target.get();
    if (!t) return transform().position();
    return t->transform().position() - mHeading * distance + axis::up * height;
}

void VehicleCamera::snap() {
    const GameObject* t = target.get();
    if (!t) return;
    mHeading = flatHeading(t->transform(), mHeading);
    transform().setPosition(desiredPosition());
    transform().lookAt(t->transform().position() + axis::up * lookHeight);
    mSnapped = true;
}

void VehicleCamera::onAfterMovement() {
    const GameObject* t = target.get();
    if (!t) return;
    if (!mSnapped) {
        snap();
        return;
    }
    const float dt = world().time().deltaTime;
    const Vec3 heading = flatHeading(t->transform(), mHeading);
    const Vec3 swung = glm::mix(mHeading, heading, blend(turnRate, dt));
    // Opposite headings can cancel out in the mix; the old heading then stays, since a near-zero
    // vector has no direction.
    if (glm::dot(swung, swung) > 1e-6f) mHeading = glm::normalize(swung);
    const Vec3 p = glm::mix(transform().position(), desiredPosition(), blend(followRate, dt));
    transform().setPosition(p);
    transform().lookAt(t->transform().position() + axis::up * lookHeight);
}

}  // namespace kits::vehicle
