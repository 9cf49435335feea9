/*
 * Turns a stored driver input into engine force, brake and steering angle for each wheel. drive
 * and drivePedal only fill mInput; the physics step acts on it, applying a changed centre of mass
 * first, then the wheels, then the subclass's stabilise. The frame callback keeps the engine sound
 * in line with speed, and the drawn wheels are placed after movement so that they show the final
 * poses. Speeds are in m/s here while the settings' limits are in km/h, hence the divisions by
 * 3.6.
 */
#include "kits/vehicle/vehicle_physics.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/raycast_vehicle.h"
#include "engine/physics/rigid_body.h"
#include "kits/vehicle/seat.h"

namespace kits::vehicle {

using namespace engine;

namespace {
// Below this speed (m/s) a backward pedal reverses instead of braking.
constexpr float kReverseBelow = 1.0f;
}  // namespace

physics::RaycastVehicle* VehiclePhysics::raycastVehicle() const {
    return getComponent<physics::RaycastVehicle>();
}

physics::RigidBody* VehiclePhysics::body() const {
    return getComponent<physics::RigidBody>();
}

void VehiclePhysics::drive(const DriveInput& input) {
    // NaN would pass through std::clamp, since comparisons with it are false, and infinity would
    // become a full pedal; both turn into 0 here.
    auto finite = [](float v, float lo, float hi) {
        return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
    };
    mInput.throttle = finite(input.throttle, -1, 1);
    mInput.brake = finite(input.brake, 0, 1);
    mInput.steer = finite(input.steer, -1, 1);
}

// The choice between brake and throttle is made from the speed at the moment of the call, so it
// must be called repeatedly for braking to turn into reversing. At 10 m/s a pedal of -0.5 gives
// brake 0.5; at 0.8 m/s it gives throttle -0.5. Forward pedal while rolling backward works the
// same way.
void VehiclePhysics::drivePedal(float pedal, float steer) {
    if (!std::isfinite(pedal)) pedal = 0;
    const float v = forwardSpeed();
    if (pedal > 0 && v < -kReverseBelow)
        drive({0, pedal, steer});
    else if (pedal < 0 && v > kReverseBelow)
        drive({0, -pedal, steer});
    else
        drive({pedal, 0, steer});
}

void VehiclePhysics::setEngineRunning(bool on) {
    mEngineRunning = on;
}

float VehiclePhysics::forwardSpeed() const {
    const physics::RigidBody* b = body();
    return b ? glm::dot(b->velocity(), transform().forward()) : 0.0f;
}

float VehiclePhysics::wheelbase() const {
    const physics::RaycastVehicle* rv = raycastVehicle();
    // Without wheels the starting bounds below would come out as a huge negative distance.
    if (!rv || rv->wheelCount() == 0) return 0;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < rv->wheelCount(); ++i) {
        const float z = rv->wheelSettings(i).connectionPoint.z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    return hi - lo;
}

bool VehiclePhysics::hasDriver() const {
    const Seat* seat = getComponent<Seat>();
    return !seat || seat->driving;
}

void VehiclePhysics::onStart() {
    applyCentreOfMass();
}

// A disabled controller leaves the vehicle braked: it cannot be driven until enabled again.
void VehiclePhysics::onDisable() {
    physics::RaycastVehicle* rv = raycastVehicle();
    if (!rv) return;
    for (int i = 0; i < rv->wheelCount(); ++i) {
        rv->setEngineForce(i, 0);
        rv->setBrake(i, settings.maxBrakeForce / static_cast<float>(rv->wheelCount()));
    }
}

void VehiclePhysics::onPhysicsStep() {
    const float dt = world().time().deltaTime;
    applyCentreOfMass();
    applyWheels(dt);
    stabilise(dt);
}

void VehiclePhysics::onFrame() {
    refreshSound();
}

void VehiclePhysics::onAfterMovement() {
    if (wheelObjects.empty()) return;
    const physics::RaycastVehicle* rv = raycastVehicle();
    if (!rv) return;
    const int n = std::min(rv->wheelCount(), static_cast<int>(wheelObjects.size()));
    for (int i = 0; i < n; ++i) {
        GameObject* w = wheelObjects[static_cast<std::size_t>(i)].get();
        if (!w) continue;
        const physics::WheelState st = rv->wheel(i);
        w->transform().setPositionAndRotation(st.position, st.rotation);
    }
}

void VehiclePhysics::applyCentreOfMass() {
    physics::RigidBody* b = body();
    if (!b) return;
    // mComApplied forces the first application even when the shift equals mAppliedCom's initial
    // zero. With no body yet, nothing is marked and the next step tries again.
    if (mComApplied && mAppliedCom == settings.centreOfMassShift) return;
    b->setCentreOfMass(settings.centreOfMassShift);
    mAppliedCom = settings.centreOfMassShift;
    mComApplied = true;
}

void VehiclePhysics::applyWheels(float dt) {
    physics::RaycastVehicle* rv = raycastVehicle();
    if (!rv || rv->wheelCount() == 0) return;
    const VehicleSettings& s = settings;
    // A driverless vehicle gets full brake and its wheels turn back to straight. A stopped engine
    // removes only the throttle, so braking and steering still work.
    DriveInput in = hasDriver() ? mInput : DriveInput{0, 1, 0};
    if (!mEngineRunning) in.throttle = 0;

    const float v = forwardSpeed();
    // The floor of 1 km/h keeps the division below from meeting a zero limit.
    const float limit = std::max(s.maxSpeed, 1.0f) / 3.6f;
    const float speedShare = std::clamp(std::abs(v) / limit, 0.0f, 1.0f);
    // The angle narrows with speed in either direction: with limits of 32 and 8 degrees, half the
    // top speed allows 20.
    const float maxAngle = lerp(s.maxSteerAngle, s.highSpeedSteerAngle, speedShare);
    mSteerAngle = moveTowards(mSteerAngle, in.steer * maxAngle, s.steerSpeed * dt);

    // The drive fades out over the last 2 m/s below the limit instead of cutting off.
    float force = 0;
    if (in.throttle > 0) {
        force = in.throttle * s.maxEngineForce * clamp01((limit - v) / 2.0f);
    } else if (in.throttle < 0) {
        // v is negative in reverse, so the sum shrinks as speed builds: at 20 km/h (5.56 m/s) the
        // force is full down to about -4.06 m/s and gone at -5.56.
        const float reverseLimit = std::max(s.maxReverseSpeed, 1.0f) / 3.6f;
        force = in.throttle * s.maxEngineForce * s.reverseForceFactor *
                clamp01((reverseLimit + v) / 1.5f);
    }
    float brake = in.brake * s.maxBrakeForce;
    // The brake wins over the throttle, so the two never act together.
    if (brake > 0) force = 0;
    // This also applies with the throttle held once the speed limit has faded the force to zero.
    if (force == 0 && brake == 0) brake = s.rollingResistance;

    // Driven wheels are counted first because each one's share depends on the total: 6000 N is
    // 1500 each over four wheels, 3000 each over two.
    int driven = 0;
    for (int i = 0; i < rv->wheelCount(); ++i) {
        const bool front = rv->wheelSettings(i).front;
        driven += s.drive == DriveWheels::All || front == (s.drive == DriveWheels::Front);
    }
    const float wheels = static_cast<float>(rv->wheelCount());
    for (int i = 0; i < rv->wheelCount(); ++i) {
        const bool front = rv->wheelSettings(i).front;
        const bool isDriven =
            s.drive == DriveWheels::All || front == (s.drive == DriveWheels::Front);
        rv->setEngineForce(i, isDriven && driven > 0 ? force / static_cast<float>(driven) : 0.0f);
        rv->setBrake(i, brake / wheels);
        rv->setSteering(i, front ? mSteerAngle : 0.0f);
    }
}

void VehiclePhysics::refreshSound() {
    audio::AudioSource* source = getComponent<audio::AudioSource>();
    if (!source || !source->clip()) return;
    if (mEngineRunning) {
        // Starting only a silent source keeps the clip from being started anew each frame.
        if (!source->isPlaying()) {
            source->setLoop(true);
            source->play();
        }
        // The volume runs from 0.35 at a standstill to 1 at the limit; 55 of 110 km/h gives 0.675.
        const float share = clamp01(std::abs(speedKmh()) / std::max(settings.maxSpeed, 1.0f));
        source->setVolume(0.35f + 0.65f * share);
    } else if (source->isPlaying()) {
        source->stop();
    }
}

}  // namespace kits::vehicle
