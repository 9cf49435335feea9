/*
 * Rebuilds the chain as a triangle in the plane of the target line and a bend direction, then
 * expresses the new bones as turns from the old ones. The target distance is first clamped to what
 * the bones can span, the middle joint follows from the law of cosines, and the turns are derived
 * last.
 */
#include "engine/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {

namespace {

Quat turnBetween(const Vec3& from, const Vec3& to) {
    const float lf = glm::length(from);
    const float lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return identityRotation();
    return glm::rotation(from / lf, to / lt);
}

}  // namespace

TwoBoneTurns solveTwoBone(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& target,
                          const Vec3& pole) {
    TwoBoneTurns out;
    const float upperLen = glm::length(b - a);
    const float lowerLen = glm::length(c - b);
    Vec3 toTarget = target - a;
    float dist = glm::length(toTarget);
    if (upperLen < 1e-6f || lowerLen < 1e-6f) return out;
    // The small margin keeps the triangle from collapsing to a line, where the bend would vanish.
    // With bones of 3 and 2, a target at 7 is pulled in to 4.9999.
    const float minReach = std::fabs(upperLen - lowerLen) + 1e-4f;
    const float maxReach = upperLen + lowerLen - 1e-4f;
    out.reached = dist <= upperLen + lowerLen && dist >= std::fabs(upperLen - lowerLen);
    if (dist < 1e-6f) {
        toTarget = c - a;
        dist = glm::length(toTarget);
        if (dist < 1e-6f) return out;
    }
    const Vec3 dir = toTarget / dist;
    dist = std::clamp(dist, minReach, maxReach);

    // Which way the middle joint bends: the present bend, or the pole for a straight chain.
    const Vec3 ac = c - a;
    const float acLen = glm::length(ac);
    Vec3 bend = b - a;
    if (acLen > 1e-6f) bend -= ac * (glm::dot(bend, ac) / (acLen * acLen));
    if (glm::length(bend) < 1e-3f * upperLen) bend = pole;
    bend -= dir * glm::dot(bend, dir);
    if (glm::length(bend) < 1e-6f) {
        // Pole along the target line: any perpendicular will do.
        bend = glm::cross(dir, std::fabs(dir.y) < 0.9f ? axis::up : axis::right);
    }
    bend = glm::normalize(bend);

    // Law of cosines for the angle at the root.
    const float cosA = std::clamp(
        (upperLen * upperLen + dist * dist - lowerLen * lowerLen) / (2 * upperLen * dist), -1.0f,
        1.0f);
    const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    const Vec3 newB = a + upperLen * (cosA * dir + sinA * bend);
    const Vec3 newC = a + dir * dist;

    // The upper turn carries the lower bone along, so the lower turn starts from the direction it
    // has after that, not from c - b.
    out.upper = turnBetween(b - a, newB - a);
    out.lower = turnBetween(out.upper * (c - b), newC - newB);
    return out;
}

}  // namespace engine::anim
