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

void BikePhysics::guardWheelie() {
    physics::RigidBody* b = body();
    physics::RaycastVehicle* rv = raycastVehicle();
    if (!b || !rv) return;
    float drive = 0;
    int rear = -1;
    bool frontDown = false;
    for (int i = 0; i < rv->wheelCount(); ++i) {
        drive += std::max(rv->engineForce(i), 0.0f);
        const physics::WheelState w = rv->wheel(i);
        if (rv->wheelSettings(i).front)
            frontDown = frontDown || w.inContact;
        else if (w.inContact && rear < 0)
            rear = i;
    }
    if (drive <= 0 || rear < 0) return;
    const physics::WheelState w = rv->wheel(rear);
    const Vec3 n = w.contactNormal;
    const Vec3 fwd = transform().forward();
    const Vec3 along = fwd - n * glm::dot(fwd, n);
    if (glm::dot(along, along) < 1e-6f) return;
    const Vec3 rel = b->worldCentreOfMass() - w.contactPoint;
    const float ahead = glm::dot(rel, glm::normalize(along));
    const float height = glm::dot(rel, n);
    if (height <= 0.01f) return;
    // The push at the road that would balance the weight about the rear contact.
    float cap = balance.wheelieGuard * b->mass() * 9.81f * std::max(ahead, 0.0f) / height;
    const float noseUp = std::asin(std::clamp(glm::dot(fwd, n), -1.0f, 1.0f)) * kRadToDeg;
    if (noseUp > balance.noseUpFrom)
        cap *= clamp01(1.0f - (noseUp - balance.noseUpFrom) / std::max(balance.noseUpCut, 0.1f));
    if (!frontDown) cap = 0;
    if (drive > cap) {
        const float share = cap / drive;
        for (int i = 0; i < rv->wheelCount(); ++i)
            if (rv->engineForce(i) > 0) rv->setEngineForce(i, rv->engineForce(i) * share);
        drive = cap;
    }
    // What is left of the push still pitches the bike back on its springs; a rider leans
    // forward against it.
    const Vec3 right = glm::cross(n, glm::normalize(along));
    const Vec3 push = glm::normalize(along) * drive;
    const Vec3 torque = glm::cross(w.contactPoint - b->worldCentreOfMass(), push);
    b->addTorque(-right * (balance.riderLean * glm::dot(torque, right)), physics::ForceMode::Force);
}

void BikePhysics::stabilise(float) {
    guardWheelie();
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
