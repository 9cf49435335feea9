/*
 * Each physics step moves the car forward until the driven metres reach the set distance.
 */
#include "game/world/crash_drive.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"

namespace game::world {

void CrashDrive::onPhysicsStep() {
    if (crashed() || speed <= 0) return;
    // The last step is cut to what is left: with 0.1 m to go, a step of 0.16 m becomes 0.1.
    const float step = std::min(speed * world().time().fixedDeltaTime, distance - driven);
    driven += step;
    const engine::Vec3 to = transform().position() + transform().forward() * step;
    if (auto* body = getComponent<engine::physics::RigidBody>(); body && body->isKinematic())
        body->movePosition(to);
    else
        transform().setPosition(to);
}

}  // namespace game::world
