#include "game/frontend/play_animation.h"

#include "engine/core/world.h"

namespace game::frontend {

using namespace engine;

void playAnimation::onEnable() {
    if (!mHasRest) {
        mRest = transform().localScale();
        mHasRest = true;
    }
    mSpeed = 1;
    auto& tweens = world().ensureSystem<tween::Tweens>();
    tweens.cancel(mTween);
    const Vec3 closed{mRest.x * from, mRest.y * from, mRest.z};
    transform().setLocalScale(closed);
    mTween = tweens.scaleLocal(gameObject(), mRest, duration)
                 .from(closed)
                 .ease(tween::Ease::OutBack)
                 .ignoreTimeScale();
}

void playAnimation::onDisable() {
    mSpeed = -1;
    if (auto* tweens = world().system<tween::Tweens>()) tweens->cancel(mTween);
    mTween = 0;
    if (mHasRest) transform().setLocalScale({mRest.x * from, mRest.y * from, mRest.z});
    // Switching the component off hides its panel; a panel hidden by its parent stays as it is,
    // so it shows again with the parent.
    if (gameObject().activeInHierarchy()) gameObject().setActive(false);
}

}  // namespace game::frontend
