#pragma once
// The seeded random source. Its own generator and mappings (not the standard library's
// distributions), so a seed gives the same sequence on every platform.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint64_t next();
    // Integer in [minInclusive, maxExclusive); gives minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    float value();
    Vec3 insideUnitSphere();
    Vec3 onUnitSphere();
    Vec2 insideUnitCircle();

  private:
    std::uint64_t mState[4];
};

}  // namespace engine
