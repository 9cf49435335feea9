#pragma once
// ScaleBtnEffect: a button that pulses in size while it is shown, to draw the thumb to it. It
// swells to targetScale and back over and over (half a second each way, an elastic ease) on
// real time, so it pulses over a paused game too; hidden, it is back at its own size.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tweens.h"

namespace game::frontend {

class ScaleBtnEffect : public engine::Component {
  public:
    engine::Vec3 targetScale{1.1f, 1.1f, 1};

    void onEnable() override;
    void onDisable() override;

  private:
    engine::tween::TweenId mTween = 0;
    engine::Vec3 mRest{1};
    bool mHasRest = false;
};

}  // namespace game::frontend
