#pragma once
// Easing curves for tweens, by name. A curve maps the time fraction of a tween (0..1) to how far
// along its value is: 0 at the start and exactly 1 at the end; back and elastic curves go past
// 1 on the way. The curves themselves come from tweeny.

#include <string_view>

namespace engine::tween {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    OutElastic,
    OutBounce,
};

// The eased fraction at time fraction `t` (clamped to 0..1).
float evaluate(Ease ease, float t);
std::string_view easeName(Ease ease);

}  // namespace engine::tween
