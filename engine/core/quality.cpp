#include "engine/core/quality.h"

#include <algorithm>
#include <array>

#include "engine/core/world.h"

namespace engine {

namespace {

constexpr std::array kLevels{
    QualityLevel{"Low", 90.0f, 0.25f},
    QualityLevel{"Medium", 160.0f, 0.5f},
    QualityLevel{"High", 320.0f, 1.0f},
    QualityLevel{"Ultra", 1000.0f, 1.0f},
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
