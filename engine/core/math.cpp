/*
 * Builds and reads rotations, and steps or blends values towards a target. The two Euler
 * conversions share one rotation order and must change together. Nothing is remembered between
 * calls: smoothDamp's caller holds the velocity and passes it back each time.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat fromEulerDegrees(const Vec3& degrees) {
    const Vec3 r = degrees * kDegToRad;
    const Quat qx = glm::angleAxis(r.x, axis::right);
    const Quat qy = glm::angleAxis(r.y, axis::up);
    const Quat qz = glm::angleAxis(r.z, axis::forward);
    // The rightmost factor acts on a vector first, which makes Z the first rotation.
    return qy * qx * qz;
}

// fmod keeps the sign, so -30 becomes 330. A tiny negative value can round to exactly 360 after
// the addition, which the last test turns into 0.
static float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vec3 toEulerDegrees(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Inverse of R = Ry * Rx * Rz, read off the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    // Close to a pitch of 90 degrees either way, both atan2 calls below would get arguments near
    // zero, and yaw and roll could not be told apart.
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        // With z taken as 0 the first column is (cos y, 0, -sin y), which yields the yaw directly.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    const float len = glm::length(forwardIn);
    // Too short to have a usable direction, and dividing by it could give NaN.
    if (len < 1e-6f) return identityRotation();
    const Vec3 f = forwardIn / len;
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: any right vector perpendicular to f will do.
        r = glm::cross(std::fabs(f.x) < 0.9f ? axis::right : axis::forward, f);
        r = glm::cross(f, r);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    // The columns are where X, Y and Z end up; u = f x r keeps them right-handed, as quat_cast
    // needs.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat angleAxis(float degrees, const Vec3& axisDirection) {
    return glm::angleAxis(degrees * kDegToRad, glm::normalize(axisDirection));
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence fabs; rounding can lift the dot product above 1, where
    // acos gives NaN.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float dist = glm::length(d);
    // The zero test matters for a negative maxDelta, which would otherwise reach a division by
    // zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}

float deltaAngle(float current, float target) {
    // From 350 to 10 the remainder is -340, and adding 360 gives 20, the short way round.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates e to the power -x without calling exp.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float result = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        // result equals target by now, so the velocity becomes 0; the dt test avoids 0 / 0.
        velocity = dt > 0 ? (result - target) / dt : 0.0f;
    }
    return result;
}

}  // namespace engine
