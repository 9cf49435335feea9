/*
 * While it has a target, the camera's place behind and above it is worked out anew after movement,
 * and the camera either jumps there or closes part of the gap, then aims again. A single flag
 * decides which: a new target clears it, as does enabling with snapOnEnable set, so the next step
 * cuts. Enabling also stores the local pose that disabling writes back.
 */
#include "kits/camera/smooth_follow.h"

#include <cmath>

#include "engine/core/world.h"
#include "kits/camera/motion_comfort.h"

namespace kits::camera {

using namespace engine;

namespace {
Vec3 flatHeading(const Transform& t) {
    Vec3 f = t.forward();
    f.y = 0;
    // A target facing straight up or down has no flat heading to normalize, so world +Z stands in.
    return glm::dot(f, f) > 1e-6f ? glm::normalize(f) : Vec3(0, 0, 1);
}
}  // namespace

void SmoothFollow::setTarget(GameObject* object) {
    target = object ? Ref<GameObject>(*object) : Ref<GameObject>();
    mSnapped = false;
}

Vec3 SmoothFollow::desiredPosition() const {
    const GameObject* t = target.get();
    if (!t) return transform().position();
    return t->transform().position() - flatHeading(t->transform()) * distance + axis::up * height;
}

void SmoothFollow::snap() {
    const GameObject* t = target.get();
    if (!t) return;
    transform().setPosition(desiredPosition());
    transform().lookAt(t->transform().position() + axis::up * lookHeight);
    mSnapped = true;
}

void SmoothFollow::onEnable() {
    mLocalPosition = transform().localPosition();
    mLocalRotation = transform().localRotation();
    mSnapped = !snapOnEnable;
}

void SmoothFollow::onDisable() {
    transform().setLocalPosition(mLocalPosition);
    transform().setLocalRotation(mLocalRotation);
}

void SmoothFollow::onAfterMovement() {
    const GameObject* t = target.get();
    if (!t) return;
    const auto* comfort = world().system<MotionComfort>();
    if (!mSnapped || (comfort && comfort->reduceMotion)) {
        snap();
        return;
    }
    const float dt = world().time().deltaTime;
    // The exponential keeps the closing speed independent of frame rate: at rate 3 and 1/60 s
    // about 4.9% of the gap goes, and a dt of 0 moves nothing.
    const float k = 1.0f - std::exp(-followRate * dt);
    transform().setPosition(glm::mix(transform().position(), desiredPosition(), k));
    transform().lookAt(t->transform().position() + axis::up * lookHeight);
}

}  // namespace kits::camera
