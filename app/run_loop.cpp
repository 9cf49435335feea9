#include "app/run_loop.h"

#include <atomic>
#include <csignal>
#include <limits>

#include "engine/core/world.h"

namespace app {

namespace {
std::atomic<bool> gInterrupted{false};
extern "C" void onInterrupt(int) {
    gInterrupted.store(true);
}
}  // namespace

long framesIn(double seconds, double frameTime) {
    const double frames = seconds / frameTime + 0.5;
    // NaN and runs too long to count never reach the conversion.
    if (!(frames >= 0)) return 0;
    if (frames >= static_cast<double>(std::numeric_limits<long>::max()))
        return std::numeric_limits<long>::max();
    return static_cast<long>(frames);
}

bool interrupted() {
    return gInterrupted.load();
}

void installInterruptHandlers() {
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

long runHeadless(engine::World& world, double frameTime, const RunLimits& limits) {
    long frames = 0;
    // Counting frames, not adding up seconds, keeps "--seconds 2" at exactly 120 frames.
    const long frameLimit = limits.seconds ? framesIn(*limits.seconds, frameTime) : -1;
    for (;;) {
        if (limits.frames && frames >= *limits.frames) break;
        if (frameLimit >= 0 && frames >= frameLimit) break;
        if (world.device().quitRequested() || interrupted()) break;
        world.frame(frameTime);
        ++frames;
    }
    return frames;
}

}  // namespace app
