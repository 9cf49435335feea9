#include "kits/vehicle/bike_physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/raycast_vehicle.h"
#include "engine/physics/rigid_body.h"

namespace kits::vehicle {

using namespace engine;

float BikePhysics::roll() const {
    const Transform& t = transform();
    const Vec3 fwd = t.forward();
    const Vec3 flatRight = glm::cross(axis::up, fwd);
    if (glm::dot(flatRight, flatRight) < 1e-6f) return 0;
    const Vec3 up = t.up();
    return std::atan2(glm::dot(up, glm::normalize(flatRight)), glm::dot(up, axis::up)) * kRadToDeg;
}

float BikePhysics::targetLean() const {
    const float wb = wheelbase();
    if (wb <= 0) return 0;
    const float v = forwardSpeed();
    // The lean whose gravity pull balances the turn's pull: tan(lean) = v^2 / (g R).
    const float curvature = std::tan(steerAngle() * kDegToRad) / wb;
    const float lean = std::atan(v * v * curvature / 9.81f) * kRadToDeg;
    return std::clamp(lean, -balance.maxLean, balance.maxLean);
}

void BikePhysics::stabilise(float) {
    physics::RigidBody* b = body();
    if (!b || b->isKinematic()) return;
    const float r = roll();
    if (std::abs(r) > balance.fallenAngle) return;
    const Vec3 fwd = transform().forward();
    // The wheels push up at their contacts, below and beside the centre of mass once the bike
    // leans, which would tip it further; cancel that roll so the correction below decides.
    if (const physics::RaycastVehicle* rv = raycastVehicle()) {
        const Vec3 centre = b->worldCentreOfMass();
        Vec3 torque(0);
        for (int i = 0; i < rv->wheelCount(); ++i) {
            const physics::WheelState w = rv->wheel(i);
            if (!w.inContact) continue;
            torque += glm::cross(w.contactPoint - centre, w.contactNormal * w.suspensionForce);
        }
        b->addTorque(-fwd * glm::dot(torque, fwd), physics::ForceMode::Force);
    }
    const float error = (r - targetLean()) * kDegToRad;
    // A positive turn about forward tips the top to the left, so roll falls as it turns.
    const float rollRate = -glm::dot(b->angularVelocity(), fwd);
    const float accel = balance.stiffness * error + balance.damping * rollRate;
    b->addTorque(fwd * accel, physics::ForceMode::Acceleration);
}

}  // namespace kits::vehicle
