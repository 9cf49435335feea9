#pragma once
// Analytic two-bone inverse kinematics (upper arm and forearm, thigh and shin). Given the
// three joint positions of a chain and a target for its end, it finds the turns of the two
// bones that put the end on the target (or as near as the chain reaches), bending the middle
// joint towards a pole direction.

#include "engine/core/math.h"

namespace engine::anim {

struct TwoBoneTurns {
    // Turns in the chain's own space, applied on the left of the global rotations:
    // upper' = upper * upperGlobal, lower' = lower * upper * lowerGlobal.
    Quat upper{1, 0, 0, 0};
    Quat lower{1, 0, 0, 0};
    bool reached = false;  // the target lies within the chain's reach
};

// `a`, `b`, `c`: the root, middle and end joints. `pole`: where the middle joint should
// point, used only when the chain is nearly straight (otherwise its present bend is kept).
TwoBoneTurns solveTwoBone(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& target,
                          const Vec3& pole);

}  // namespace engine::anim
