#pragma once
// Plays a replay file back: before each frame, feeds the game what reached it before that
// frame in the recording, through the same doors (device events, the script layer, the
// scenario's scripted changes). With the recording's seed, scene, frame times and starting
// preferences, the run ends where the recording did; runReplay checks that it does.

#include <ostream>
#include <string>

#include "app/options.h"
#include "app/replay_file.h"

namespace engine {
class World;
}
namespace engine::render {
class GameWindow;
}

namespace app {

class ReplayPlayer {
  public:
    ReplayPlayer(engine::World& world, const ParsedReplay& replay);

    // Feeds the entries due before the next frame. Empty, or why the recording no longer fits
    // the run (a button it pressed is not there): the replay has gone astray.
    std::string feedDue();
    // The frame time of the next frame.
    double frameTime() const { return mFrameTime; }
    bool done() const;
    std::int64_t framesLeft() const;

  private:
    std::string apply(const ReplayEntry& e);

    engine::World& mWorld;
    const ParsedReplay& mReplay;
    std::size_t mNext = 0;
    double mFrameTime;
};

// Runs the whole replay, in the window when there is one (drawn at the recording's pace),
// then compares the end state with the recording's. 0 when it matches; 1, with one line on
// `err`, when it strays or is stopped.
int runReplay(engine::World& world, engine::render::GameWindow* window, const ParsedReplay& replay,
              const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
