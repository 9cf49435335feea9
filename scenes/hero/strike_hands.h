#pragma once
// StrikeHands: the hero's fists and feet, trigger spheres tagged "PlayerHand" that follow
// his hand and foot bones. They hurt only while he strikes: the spheres are on while his
// animator plays a punch or a kick and off otherwise, so brushing past someone hurts no one.
// They stand apart from his body, so the mission volumes he walks through never see them.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::anim {
class Animator;
}
namespace engine::physics {
class SphereCollider;
}

namespace scenes::hero {

class StrikeHands : public engine::Component {
  public:
    engine::Ref<engine::anim::Animator> animator;
    std::vector<engine::Ref<engine::physics::SphereCollider>> spheres;

    // Punch and kick states by name: "Punch", "Punch2", "Kick", "kicking"...
    static bool striking(const engine::anim::Animator& animator);

    void onFrame() override;
};

}  // namespace scenes::hero
