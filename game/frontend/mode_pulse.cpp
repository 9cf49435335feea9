/*
 * Builds the scale from summed unscaled time: with amplitude 0.06 and period 1.2, it is 1 at 0 s,
 * 1.06 at 0.6 s and 1 again at 1.2 s.
 */
#include "game/frontend/mode_pulse.h"

#include <cmath>
#include <numbers>

#include "engine/core/world.h"

namespace game::frontend {

void ModePulse::onEnable() {
    mTime = 0;
}

void ModePulse::onFrame() {
    mTime += world().time().unscaledDeltaTime;
    const double phase = period > 0 ? mTime / period : 0;
    const float s =
        1.0f + amplitude * static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * phase));
    transform().setLocalScale({s, s, 1});
}

}  // namespace game::frontend
