/*
 * Hands each limb's target to the animator during the IK pass; onEnable fetches that animator and
 * raises the flag that onIkPass tests before it pins anything.
 */
#include "game/player/set_ik_pos.h"

#include "engine/anim/animator.h"

namespace game::player {

using engine::anim::IkGoal;

namespace {
void pin(engine::anim::Animator& a, IkGoal goal, const engine::Ref<engine::GameObject>& target) {
    const engine::GameObject* t = target.get();
    // An unset target leaves that limb's goal and weights untouched, and the other limbs are still
    // pinned.
    if (!t) return;
    a.setIkPosition(goal, t->transform().position());
    a.setIkRotation(goal, t->transform().rotation());
    a.setIkPositionWeight(goal, 1);
    a.setIkRotationWeight(goal, 1);
}
}  // namespace

void setIKPos::onEnable() {
    animator = getComponent<engine::anim::Animator>();
    ikActive = true;
}

void setIKPos::onIkPass(int) {
    engine::anim::Animator* a = animator.get();
    if (!a || !a->isActiveAndEnabled() || !ikActive) return;
    pin(*a, IkGoal::RightHand, rightHandObj);
    pin(*a, IkGoal::RightFoot, RightFootObj);
    pin(*a, IkGoal::LeftHand, leftHandObj);
    pin(*a, IkGoal::LeftFoot, LeftFootObj);
}

}  // namespace game::player
