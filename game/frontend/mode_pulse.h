#pragma once
// ModePulse: the gentle pulse of a mode or level button that asks to be pressed. While the
// component is enabled its object's scale swells and settles on real time, so it pulses on
// a paused screen too; disabled, the object keeps whatever scale it was given.

#include "engine/core/component.h"

namespace game::frontend {

class ModePulse : public engine::Component {
  public:
    float amplitude = 0.06f;  // of the rest scale
    float period = 1.2f;      // seconds

    void onEnable() override;
    void onFrame() override;

  private:
    double mTime = 0;
};

}  // namespace game::frontend
