/*
 * Splits frame time into whole fixed steps and carries the remainder to the next frame.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace engine {

static std::int64_t toTicks(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * 1e9));
}

FixedStepClock::FixedStepClock(double stepSeconds, int maxStepsPerFrame)
    : mStepTicks(1), mMaxSteps(std::max(1, maxStepsPerFrame)) {
    setStep(stepSeconds);
}

void FixedStepClock::setStep(double seconds) {
    // At least one tick, as advance divides by it.
    mStepTicks = std::max<std::int64_t>(1, toTicks(seconds));
}

StepPlan FixedStepClock::advance(double scaledSeconds) {
    if (scaledSeconds > 0) mAccumulated += toTicks(scaledSeconds);
    std::int64_t steps = mAccumulated / mStepTicks;
    // With 0.02 s steps, a 0.05 s frame gives 2 steps and alpha 0.5. The uncapped count is
    // subtracted, so dropped steps are not owed later.
    mAccumulated -= steps * mStepTicks;
    if (steps > mMaxSteps) steps = mMaxSteps;
    return {static_cast<int>(steps), static_cast<float>(static_cast<double>(mAccumulated) /
                                                        static_cast<double>(mStepTicks))};
}

}  // namespace engine
