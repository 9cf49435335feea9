#pragma once
// The physics controller of a car or a bike: turns a driver's throttle, brake and steering
// into the engine force, brakes and wheel angles of the RaycastVehicle on the same object,
// within a speed limit. Whoever drives (the hero through the vehicle-control instance, or a
// traffic driver) calls drive() or drivePedal(); the input holds until the next call. While
// the vehicle's seat is driverless, or the controller is disabled, the vehicle brakes to a
// stop and ignores its input.
//
// The centre-of-mass shift is where the body's centre of mass sits relative to the vehicle
// object's origin (the builders put the origin at the chassis's middle); it may change at any
// time and applies at the next physics step.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine::physics {
class RaycastVehicle;
class RigidBody;
}  // namespace engine::physics

namespace kits::vehicle {

class Seat;

enum class DriveWheels { Front, Rear, All };

struct VehicleSettings {
    engine::Vec3 centreOfMassShift{0, -0.35f, 0};
    float maxEngineForce = 6000;  // newtons, shared by the driven wheels
    float maxBrakeForce = 12000;  // newtons, shared by every wheel
    float reverseForceFactor = 0.6f;
    float rollingResistance = 250;  // newtons of brake while coasting
    float maxSpeed = 110;           // km/h
    float maxReverseSpeed = 20;     // km/h
    float maxSteerAngle = 32;       // degrees, at a standstill
    float highSpeedSteerAngle = 8;  // degrees, at the speed limit
    float steerSpeed = 150;         // degrees per second the wheels turn at
    DriveWheels drive = DriveWheels::All;
};

struct DriveInput {
    float throttle = 0;  // -1..1: positive drives forward, negative backward
    float brake = 0;     // 0..1
    float steer = 0;     // -1..1: positive turns right
};

class VehiclePhysics : public engine::Component {
  public:
    VehicleSettings settings;
    // Drawn wheels, by wheel index: placed where the wheels are after everything has moved.
    std::vector<engine::Ref<engine::GameObject>> wheelObjects;

    void drive(const DriveInput& input);
    // One pedal, as players drive: forward accelerates; backward brakes while the vehicle
    // still rolls forward, then reverses.
    void drivePedal(float pedal, float steer);
    const DriveInput& input() const { return mInput; }

    // Engine sound and the engine's readiness; a stopped engine gives no drive.
    void setEngineRunning(bool on);
    bool engineRunning() const { return mEngineRunning; }

    // Signed along the vehicle's forward.
    float forwardSpeed() const;
    float speedKmh() const { return forwardSpeed() * 3.6f; }
    // The wheel angle now, degrees, positive right.
    float steerAngle() const { return mSteerAngle; }
    // Front-to-rear wheel distance, from the wheels' connection points.
    float wheelbase() const;
    // Has someone at the wheel (no seat counts as driven).
    bool hasDriver() const;

    engine::physics::RaycastVehicle* raycastVehicle() const;
    engine::physics::RigidBody* body() const;

    void onStart() override;
    void onDisable() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onAfterMovement() override;

  protected:
    // Extra work each physics step once the wheels are set (bikes keep upright here).
    virtual void stabilise(float /*dt*/) {}

  private:
    void applyCentreOfMass();
    void applyWheels(float dt);
    void refreshSound();

    DriveInput mInput;
    float mSteerAngle = 0;
    bool mEngineRunning = true;
    bool mComApplied = false;
    engine::Vec3 mAppliedCom{0};
};

}  // namespace kits::vehicle
