#pragma once
// Whether a vehicle gets anywhere: the seconds since it was last this far from where it
// stood. Standing in a queue that moves on now and then is progress; a vehicle wedged in a
// corner, on its roof or nose to nose with another gains none however its wheels spin.

#include "engine/core/math.h"

namespace kits::vehicle {

class ProgressWatch {
  public:
    // Metres it must move from where it stood to count as progress.
    float progressDistance = 3.0f;

    // Starts watching afresh at `at`.
    void reset(const engine::Vec3& at);
    // One step of `dt` seconds at `at`; gives the seconds without progress.
    float update(const engine::Vec3& at, float dt);
    float secondsWithoutProgress() const { return mStill; }

  private:
    engine::Vec3 mFrom{0};
    float mStill = 0;
    bool mStarted = false;
};

}  // namespace kits::vehicle
