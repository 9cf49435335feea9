#pragma once
// The body of a street character on the procedural humanoid rig: its look (clothes, skin and
// build tell a thug from a zombie, an alien, a robber and a passer-by), its animator, its
// kinematic capsule that the navigation agent moves, the trigger volume the hero's blows land
// in, the striking limbs (kinematic box triggers tagged "EnemyHand" on both hands and the
// right foot, off until the character attacks), a hit spark and a voice.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace engine::anim {
class Animator;
}
namespace engine::nav {
class NavMeshAgent;
}

namespace scenes::characters {

enum class Look { Thug, Zombie, Alien, Robber, Civilian };

struct StreetBody {
    engine::anim::Animator* animator = nullptr;
    engine::nav::NavMeshAgent* agent = nullptr;
    std::vector<engine::Ref<engine::GameObject>> hitColliders;
    float height = 1.8f;  // top of the head above the feet
};

// Builds the body onto `root` (already named, tagged and placed); `animation` names a
// controller file under data/anim/. `variant` picks among the civilians' clothes.
StreetBody buildStreetBody(engine::World& world, engine::GameObject& root, Look look,
                           const std::string& animation, int variant = 0);

}  // namespace scenes::characters
