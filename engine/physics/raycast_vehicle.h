#pragma once
// A ray-cast vehicle: turns the RigidBody on its object (the chassis) into a car or a bike.
// Each wheel is a ray cast down from its connection point on the chassis; the hit sets the
// suspension's compression, which pushes the chassis up, and the contact carries the wheel's
// engine force, brake and sideways grip. There are no wheel bodies, so the wheels never
// snag on the chassis or on each other, and the chassis collider should sit clear of the
// ground. Axes follow the object: +X right, +Y up, +Z forward.
//
// Rules that stay true:
// - Wheels act during the physics step, inside the simulation, after the physics-step hooks
//   that set their engine force, brake and steering.
// - Positive engine force drives towards the chassis's forward; positive steering turns
//   the wheel to the right. Brakes are forces in newtons at the contact, like engine force.
// - A kinematic, disabled or destroyed chassis is left alone; the wheels are kept and act
//   again when the chassis is back.
// - Wheel rays skip the chassis's own colliders, every trigger, and layers outside the mask.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::physics {

class PhysicsWorld;
class RigidBody;

struct WheelSettings {
    // Top of the suspension travel, in the chassis object's local space.
    Vec3 connectionPoint{0, 0, 0};
    float radius = 0.35f;
    // Suspension length with no load; the wheel hangs this far below its connection point.
    float restLength = 0.3f;
    // Spring per unit of chassis mass (1/s^2); the static sag is g / (stiffness * wheels).
    float stiffness = 25.0f;
    // Damping per unit of chassis mass while compressing and while extending (1/s).
    float dampingCompression = 2.5f;
    float dampingRelaxation = 4.0f;
    // Grip: the most sideways or driving force per newton of load.
    float frictionSlip = 1.6f;
    // 0 applies sideways grip at the centre of mass (no body roll), 1 at the contact.
    float rollInfluence = 0.1f;
    float maxTravel = 0.3f;
    // Newtons; 0 picks six times the chassis's share of its weight.
    float maxSuspensionForce = 0;
    bool front = false;
};

// A wheel's state after the last step.
struct WheelState {
    Vec3 position{0};           // the wheel's centre, world space
    Quat rotation{1, 0, 0, 0};  // steering and spin included
    bool inContact = false;
    Vec3 contactPoint{0};
    Vec3 contactNormal{0, 1, 0};
    float suspensionLength = 0;
    float suspensionForce = 0;  // newtons
    float skid = 1;             // 1 = full grip, towards 0 as the wheel slides
    float spin = 0;             // accumulated rotation about the axle, radians
};

class RaycastVehicle : public Component {
  public:
    RaycastVehicle();
    ~RaycastVehicle() override;

    // Returns the new wheel's index. Wheels may be added before or after the chassis exists.
    int addWheel(const WheelSettings& settings);
    int wheelCount() const { return static_cast<int>(mWheels.size()); }
    const WheelSettings& wheelSettings(int wheel) const;
    // Changes a wheel's settings while running; a bad index is refused and logged.
    void setWheelSettings(int wheel, const WheelSettings& settings);
    void clearWheels();

    // ---- controls, held until changed ----
    void setEngineForce(int wheel, float newtons);
    void setBrake(int wheel, float newtons);
    void setSteering(int wheel, float degrees);
    float engineForce(int wheel) const;
    float brake(int wheel) const;
    float steering(int wheel) const;

    // Ray layers the wheels stand on.
    int layerMask() const { return mLayerMask; }
    void setLayerMask(int mask) { mLayerMask = mask; }

    // ---- readings ----
    // The wheel as of now (follows the chassis even between steps).
    WheelState wheel(int wheel) const;
    int wheelsInContact() const;
    // Signed speed along the chassis's forward, metres per second.
    float forwardSpeed() const;
    float speedKmh() const { return forwardSpeed() * 3.6f; }
    // The wheels take part in the simulation (the chassis is built, dynamic and in the world).
    bool active() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onPhysicsStep() override;

    struct Impl;

  private:
    struct Wheel {
        WheelSettings settings;
        float engineForce = 0;
        float brake = 0;
        float steering = 0;  // degrees
    };
    bool valid(int wheel, const char* what) const;
    void attach();
    void detach();

    std::vector<Wheel> mWheels;
    int mLayerMask = ~0;
    std::unique_ptr<Impl> mImpl;
    PhysicsWorld* mWorld = nullptr;
};

}  // namespace engine::physics
