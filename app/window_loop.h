#pragma once
// The window of a run without --headless: the game drawn in real time until the window is
// closed, or for --frames / --seconds. With --screenshot the frames use the fixed frame time
// instead of the clock, so the picture of the frame at S game seconds is the same every run.

#include <functional>
#include <memory>

#include "app/options.h"

namespace engine {
class World;
}
namespace engine::render {
class GameWindow;
}

namespace app {

// Exit code of a run that asked for a window where none can be opened.
constexpr int kNoWindowExitCode = 3;

// Opens the game's window over `world` (made with headless off) and starts its sound.
// Null, with one line on stderr, when no window can be opened.
std::unique_ptr<engine::render::GameWindow> openGameWindow(engine::World& world,
                                                           const Options& options);

// Runs frames in the window until it closes, an interrupt arrives or a limit is reached, then
// writes the screenshot if one was asked for. Returns the exit code.
// `beforeFrame` hears each frame's time just before the frame runs.
int runWindowed(engine::World& world, engine::render::GameWindow& window, const Options& options,
                const std::function<void(double)>& beforeFrame = {});

}  // namespace app
