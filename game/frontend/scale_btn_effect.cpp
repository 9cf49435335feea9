#include "game/frontend/scale_btn_effect.h"

#include "engine/core/world.h"

namespace game::frontend {

using namespace engine;

void ScaleBtnEffect::onEnable() {
    if (!mHasRest) {
        mRest = transform().localScale();
        mHasRest = true;
    }
    auto& tweens = world().ensureSystem<tween::Tweens>();
    tweens.cancel(mTween);
    mTween = tweens.scaleLocal(gameObject(), targetScale, 0.5f)
                 .ease(tween::Ease::OutElastic)
                 .loop(tween::Loop::PingPong, -1)
                 .ignoreTimeScale();
}

void ScaleBtnEffect::onDisable() {
    if (auto* tweens = world().system<tween::Tweens>()) tweens->cancel(mTween);
    mTween = 0;
    // The next showing swells from the button's own size, not from where this one stopped.
    if (mHasRest) transform().setLocalScale(mRest);
}

}  // namespace game::frontend
