#include "engine/core/quality.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/core/world.h"

namespace engine {

namespace {

// The top level is the city as it was designed: everything a camera reaches is drawn.
constexpr std::array kLevels{
    QualityLevel{"Low", 70.0f, 0.25f, false},
    QualityLevel{"Medium", 140.0f, 0.5f, true},
    QualityLevel{"High", std::numeric_limits<float>::infinity(), 1.0f, true},
};

}  // namespace

std::span<const QualityLevel> qualityLevels() {
    return kLevels;
}

int Quality::setLevel(int level) {
    const int last = static_cast<int>(kLevels.size()) - 1;
    const int held = std::clamp(level, 0, last);
    if (held != level)
        mWorld.log().warn("Quality level {} does not exist (0 to {}); using {}", level, last, held);
    mLevel = held;
    return held;
}

}  // namespace engine
