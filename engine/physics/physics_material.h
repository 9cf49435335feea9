#pragma once
// Surface properties of a collider: friction while at rest and while sliding, and how much
// of the impact speed a contact gives back. Two surfaces combine by the stronger of their
// combine rules (Maximum, then Multiply, then Minimum, then Average).

namespace engine::physics {

enum class Combine { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterial {
    float staticFriction = 0.6f;
    float dynamicFriction = 0.6f;
    float bounciness = 0.0f;
    Combine frictionCombine = Combine::Average;
    Combine bounceCombine = Combine::Average;
};

// The value two surfaces agree on, by the stronger of their two rules.
float combine(float a, Combine ruleA, float b, Combine ruleB);

}  // namespace engine::physics
