#pragma once
// Frame time, the time scale and the fixed physics step. The fixed step is counted in whole
// nanosecond ticks so that a headless run steps identically every time.

#include <cstdint>

namespace engine {

struct StepPlan {
    int steps = 0;
    float alpha = 0;  // how far the render time lies between the last step and the next
    bool operator==(const StepPlan&) const = default;
};

// Turns scaled frame time into a whole number of fixed steps. Steps beyond the cap are
// dropped after accumulation, so a long hitch slows the game instead of spiralling.
class FixedStepClock {
  public:
    explicit FixedStepClock(double stepSeconds = 0.02, int maxStepsPerFrame = 8);
    void setStep(double seconds);
    double step() const { return static_cast<double>(mStepTicks) * 1e-9; }
    void setMaxStepsPerFrame(int n) { mMaxSteps = n < 1 ? 1 : n; }
    StepPlan advance(double scaledSeconds);
    void reset() { mAccumulated = 0; }

  private:
    std::int64_t mStepTicks;
    std::int64_t mAccumulated = 0;
    int mMaxSteps;
};

// What components read of time. During physics-step hooks deltaTime reads the fixed step.
struct Time {
    float deltaTime = 0;          // scaled seconds of this frame (the fixed step inside steps)
    float unscaledDeltaTime = 0;  // real seconds of this frame
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double time = 0;          // scaled seconds since the world began
    double unscaledTime = 0;  // real seconds since the world began
    double fixedTime = 0;     // scaled seconds of completed physics steps
    std::int64_t frameCount = 0;
    bool inPhysicsStep = false;
};

}  // namespace engine
