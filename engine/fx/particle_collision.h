#pragma once
// What the particle-collision hook receives: one particle of `system` hit `collider`. The
// same event goes to the components of the emitting object and of the object hit.

#include "engine/core/math.h"

namespace engine {
class GameObject;
}
namespace engine::physics {
class Collider;
}

namespace engine::fx {

class ParticleSystem;

struct ParticleCollision {
    ParticleSystem* system = nullptr;       // the emitter
    GameObject* emitter = nullptr;          // the emitting object
    physics::Collider* collider = nullptr;  // the collider hit
    GameObject* other = nullptr;            // the collider's object
    Vec3 intersection{0};                   // where the particle met the surface
    Vec3 normal{0};                         // surface normal there
    Vec3 velocity{0};                       // the particle's velocity at impact
};

}  // namespace engine::fx
