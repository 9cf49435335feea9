/*
 * Times a standstill: steps within progressDistance of the remembered spot add up, and one that
 * reaches that distance moves the spot and restarts from zero.
 */
#include "kits/vehicle/progress_watch.h"

namespace kits::vehicle {

void ProgressWatch::reset(const engine::Vec3& at) {
    mFrom = at;
    mStill = 0;
    mStarted = true;
}

float ProgressWatch::update(const engine::Vec3& at, float dt) {
    if (!mStarted || glm::distance(at, mFrom) >= progressDistance) {
        reset(at);
        return mStill;
    }
    mStill += dt;
    return mStill;
}

}  // namespace kits::vehicle
