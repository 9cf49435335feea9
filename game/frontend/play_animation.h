#pragma once
// playAnimation: a panel's opening animation, played forward when the panel is shown: it
// grows from `from` of its size to its own size with a slight overshoot, on real time, so a
// panel over a paused game opens the same. Hidden, the animation runs backward: the panel is
// put back at its closed size, so the next showing opens from there again.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tweens.h"

namespace game::frontend {

class playAnimation : public engine::Component {
  public:
    float from = 0.6f;
    float duration = 0.3f;

    // 1 while the animation plays forward, -1 after it was sent backward.
    float speed() const { return mSpeed; }

    void onEnable() override;
    void onDisable() override;

  private:
    engine::tween::TweenId mTween = 0;
    engine::Vec3 mRest{1};
    bool mHasRest = false;
    float mSpeed = 0;
};

}  // namespace game::frontend
