#pragma once
// A rigid body: makes its object's colliders (on it and its children) move as one under
// forces, gravity and contacts. Each physics step the body's pose is written back to the
// object's Transform; moving the Transform yourself teleports the body at the next step.
// A kinematic body is moved only by you (movePosition / moveRotation give it the velocity
// that carries it there within the next step, so it pushes dynamic bodies properly).
// Settings may change while running; the body keeps its velocity across rebuilds.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::physics {

class PhysicsWorld;
class Collider;

namespace detail {
struct BodyState;
}

enum class ForceMode {
    Force,          // continuous, uses mass: dv = F / m * dt
    Acceleration,   // continuous, ignores mass: dv = a * dt
    Impulse,        // instant, uses mass: dv = J / m
    VelocityChange  // instant, ignores mass: dv = v
};

// Axes a body may not move along or turn about (world axes).
enum class Freeze : std::uint8_t {
    None = 0,
    PositionX = 1,
    PositionY = 2,
    PositionZ = 4,
    RotationX = 8,
    RotationY = 16,
    RotationZ = 32,
    Position = 7,
    Rotation = 56,
    All = 63
};
constexpr Freeze operator|(Freeze a, Freeze b) {
    return static_cast<Freeze>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool any(Freeze set, Freeze bits) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(bits)) != 0;
}

class RigidBody : public Component {
  public:
    RigidBody();
    ~RigidBody() override;

    float mass() const { return mMass; }
    // Must be positive; anything else is refused and logged.
    void setMass(float mass);
    bool isKinematic() const { return mKinematic; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return mUseGravity; }
    void setUseGravity(bool use);
    Freeze constraints() const { return mFreeze; }
    void setConstraints(Freeze freeze);
    // Linear drag per second (velocity shrinks by 1 / (1 + drag * dt) each step).
    float drag() const { return mDrag; }
    void setDrag(float drag);
    float angularDrag() const { return mAngularDrag; }
    void setAngularDrag(float drag);

    // Centre of mass in the object's local space. Until set, it follows the colliders.
    Vec3 centreOfMass() const;
    void setCentreOfMass(const Vec3& local);
    void resetCentreOfMass();
    Vec3 worldCentreOfMass() const;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // Radians per second about world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    // Velocity of the body at a world point (spin included).
    Vec3 pointVelocity(const Vec3& worldPoint) const;

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Kinematic: reach this pose by the end of the next step. Dynamic: teleport there.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);
    // The body's pose as of the last step (or the object's pose before the first).
    Vec3 position() const;
    Quat rotation() const;

    bool isSleeping() const;
    void sleep();
    void wakeUp();
    // Below this speed (m/s, and rad/s) for two seconds the body falls asleep; 0 never sleeps.
    float sleepThreshold() const { return mSleepThreshold; }
    void setSleepThreshold(float speed);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Engine-internal: the Bullet side of this body.
    detail::BodyState& state() const { return *mState; }

  private:
    friend class PhysicsWorld;
    void changed();
    void applyMotion();
    void refuse(const char* what) const;

    std::unique_ptr<detail::BodyState> mState;
    PhysicsWorld* mWorld = nullptr;
    float mMass = 1;
    float mDrag = 0;
    float mAngularDrag = 0.05f;
    float mSleepThreshold = 0.3f;
    Vec3 mCentreOfMass{0};
    bool mCustomCentre = false;
    bool mKinematic = false;
    bool mUseGravity = true;
    Freeze mFreeze = Freeze::None;
};

}  // namespace engine::physics
