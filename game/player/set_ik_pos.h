#pragma once
// setIKPos: pins the four limbs of the animated character it sits on to four targets, hands
// and feet, each by position and rotation at full weight, every frame after the IK pass
// while `ikActive` is set. Enabling it takes the character's animation controller and sets
// `ikActive`.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::anim {
class Animator;
}

namespace game::player {

class setIKPos : public engine::Component {
  public:
    engine::Ref<engine::GameObject> rightHandObj;
    engine::Ref<engine::GameObject> leftHandObj;
    engine::Ref<engine::GameObject> RightFootObj;
    engine::Ref<engine::GameObject> LeftFootObj;
    engine::Ref<engine::anim::Animator> animator;
    bool ikActive = false;

    void onEnable() override;
    void onIkPass(int layer) override;
};

}  // namespace game::player
