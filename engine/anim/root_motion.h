#pragma once
// The motion an Animator's states give the character's root over one frame, in world space.
// It reaches the onRootMotion hook of every live component on the Animator's object.

#include "engine/core/math.h"

namespace engine::anim {

class Animator;

struct RootMotion {
    Vec3 deltaPosition{0, 0, 0};     // world metres moved this frame
    Quat deltaRotation{1, 0, 0, 0};  // world turn this frame, about up
    Vec3 velocity{0, 0, 0};          // world metres per second
    float deltaTime = 0;             // seconds the animator advanced
    Animator* animator = nullptr;    // the animator that produced it
};

}  // namespace engine::anim
