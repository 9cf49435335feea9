/*
 * Turns a time fraction into an eased fraction by running tweeny's formulas from 0 to 1, and gives
 * each curve a printable name. Both functions are stateless switches over Ease, so a new curve
 * needs a case in each; tweens.cpp calls evaluate() for each component it interpolates.
 */
#include "engine/tween/easing.h"

#include <tweeny/tweeny.h>

#include <algorithm>

namespace engine::tween {

float evaluate(Ease ease, float t) {
    using E = tweeny::easing;
    t = std::clamp(t, 0.0f, 1.0f);
    // Every curve ends on its target exactly, whatever rounding the formula does near 1.
    if (t >= 1.0f) return 1.0f;
    // Running from 0 to 1 makes the result a fraction the caller can scale to its own range:
    // InQuad at 0.5 gives 0.25, so a move from 10 to 20 stands at 12.5.
    switch (ease) {
        case Ease::Linear:
            return E::linear.run(t, 0.0f, 1.0f);
        case Ease::InQuad:
            return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad:
            return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad:
            return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic:
            return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic:
            return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic:
            return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::InSine:
            return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine:
            return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine:
            return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        // Back curves leave the 0..1 range: this one dips below 0 early on, and OutBack rises
        // above 1 before it settles.
        case Ease::InBack:
            return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack:
            return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::OutElastic:
            return E::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::OutBounce:
            return E::bounceOut.run(t, 0.0f, 1.0f);
    }
    // Reached only by a value outside the enum, which is then treated as linear.
    return t;
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view easeName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "linear";
        case Ease::InQuad:
            return "in-quad";
        case Ease::OutQuad:
            return "out-quad";
        case Ease::InOutQuad:
            return "in-out-quad";
        case Ease::InCubic:
            return "in-cubic";
        case Ease::OutCubic:
            return "out-cubic";
        case Ease::InOutCubic:
            return "in-out-cubic";
        case Ease::InSine:
            return "in-sine";
        case Ease::OutSine:
            return "out-sine";
        case Ease::InOutSine:
            return "in-out-sine";
        case Ease::InBack:
            return "in-back";
        case Ease::OutBack:
            return "out-back";
        case Ease::OutElastic:
            return "out-elastic";
        case Ease::OutBounce:
            return "out-bounce";
    }
    return "unknown";
}

}  // namespace engine::tween
