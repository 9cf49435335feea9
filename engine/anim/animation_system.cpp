/*
 * Steps the registered components once a frame: clip players, then each animator with the rig on
 * its object, then the rigs left over. The frame number stamped on a rig tells the last loop which
 * ones an animator has already solved. Holes left by removals are closed after all the walks, so
 * indices hold still during them.
 */
#include "engine/anim/animation_system.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/world.h"

namespace engine::anim {

void AnimationSystem::animate(World& world, float dt) {
    ++mFrame;
    const float unscaled = world.time().unscaledDeltaTime;

    for (std::size_t i = 0, n = mPlayers.size(); i < n; ++i)
        if (ClipPlayer* p = mPlayers.at(i)) p->advance(dt);

    // Hooks may disable or destroy anything, so each step re-checks that the animator and
    // its rig are still live before the next.
    for (std::size_t i = 0, n = mAnimators.size(); i < n; ++i) {
        Animator* a = mAnimators.at(i);
        if (!a) continue;
        a->update(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : dt);
        a->deliverRootMotion();
        if (mAnimators.at(i) != a) continue;
        HumanoidRig* rig = a->getComponent<HumanoidRig>();
        // A disabled rig is neither posed nor solved, but the animator's IK hooks still run.
        if (rig && !rig->isActiveAndEnabled()) rig = nullptr;
        if (rig) rig->evaluatePose();
        a->runIkPass();
        if (mAnimators.at(i) != a) continue;
        if (rig && rig->isActiveAndEnabled()) {
            rig->solveIk();
            rig->setEvaluatedFrame(mFrame);
        }
    }

    for (std::size_t i = 0, n = mRigs.size(); i < n; ++i) {
        HumanoidRig* r = mRigs.at(i);
        if (r && r->evaluatedFrame() != mFrame) {
            r->evaluate();
            r->setEvaluatedFrame(mFrame);
        }
    }

    mPlayers.compact();
    mAnimators.compact();
    mRigs.compact();
}

}  // namespace engine::anim
