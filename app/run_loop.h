#pragma once
// Drives the World frame by frame until a limit, a quit request or an interrupt.

#include "app/options.h"

namespace engine {
class World;
}

namespace app {

struct RunLimits {
    std::optional<long> frames;
    std::optional<double> seconds;  // frames × frame time
};

// Headless: fixed frame time, as fast as the machine goes. Returns the frames run.
long runHeadless(engine::World& world, double frameTime, const RunLimits& limits);

// Whole frames of frameTime in seconds, rounded; 0 for NaN or negative, the largest long for
// runs beyond counting.
long framesIn(double seconds, double frameTime);

// True once SIGINT or SIGTERM arrived; installed by installInterruptHandlers.
bool interrupted();
void installInterruptHandlers();

}  // namespace app
