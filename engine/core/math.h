#pragma once
// Maths types shared by the whole engine. The world is Y up; an object's forward is its +Z
// axis and its right is +X. Euler angles are in degrees and apply Z, then X, then Y.

#ifndef GLM_FORCE_XYZW_ONLY  // set for the whole build, so every file sees glm alike
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

namespace axis {
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
}  // namespace axis

inline Quat identityRotation() {
    return Quat(1, 0, 0, 0);
}

// Rotation from Euler angles in degrees: Z first, then X, then Y.
Quat fromEulerDegrees(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 toEulerDegrees(const Quat& q);
// Rotation turning +Z to `forward` with +Y as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = axis::up);
Quat angleAxis(float degrees, const Vec3& axisDirection);
// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);

float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float clamp01(float v);
float lerp(float a, float b, float t);
float inverseLerp(float a, float b, float v);
// Shortest signed difference between two angles in degrees.
float deltaAngle(float current, float target);
// Critically damped smoothing towards a target; `velocity` carries state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace engine
