#pragma once
// Runs a parsed scenario against the real scenes: each step acts on the World through the
// same paths a player uses (buttons, the script input source), and waits count frames at the
// fixed frame time. A failed step is reported with its line and what it saw; the run stops
// there, and so does a wait of any kind once a stop is asked for (SIGINT or SIGTERM). The last
// line printed is "N passed, N failed".

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "app/scenario_script.h"
#include "app/scenario_watch.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace app {

class ReplayRecorder;

// A finger on the screen, for the touch steps: where it goes down, moves and lifts, in
// pixels from the bottom-left.
enum class TouchPhase { Down, Move, Up };
using TouchInjector = std::function<void(TouchPhase, std::int64_t finger, engine::Vec2 pixel)>;

struct ScenarioResult {
    int passed = 0;
    int failed = 0;
    bool ok() const { return failed == 0; }
};

class ScenarioRunner {
  public:
    // `advanceFrame` runs one frame (headless: World::frame at the fixed frame time; in the
    // window it also draws). `screenshot` writes a PNG of the last frame, or is empty headless.
    ScenarioRunner(engine::World& world, double frameTime, std::function<void()> advanceFrame,
                   std::function<bool(const std::string&)> screenshot = {});

    ScenarioResult run(const ParsedScenario& scenario, std::ostream& out);

    // Asked before every frame a step runs; true ends the run with a failed step. By default,
    // whether SIGINT or SIGTERM has arrived.
    void setStopCheck(std::function<bool()> stopRequested);
    // Where the touch steps send their fingers: in a window, its own event queue, so they
    // travel the path a real finger does. By default the script input source.
    void setTouchInjector(TouchInjector injector);
    // Where the scripted changes that are not input (presses, preferences, placements, scene
    // loads, the date) are written, so a recording of the run replays them.
    void setRecorder(ReplayRecorder* recorder) { mRecorder = recorder; }

    // OBJECT: a name, a path from a root ("gameCanvas/pauseBtn"), or tag:TAG (the active object
    // with that tag nearest the hero). Null when there is none.
    engine::GameObject* resolve(const std::string& object) const;

  private:
    // Returns an empty string when the step passed, else what it saw.
    std::string perform(const Step& step);
    std::string performRepeat(const Step& step);
    std::string performGo(const Step& step);
    std::string performFace(const Step& step);
    std::string performTouch(const Step& step);
    // True when the condition holds; `seen` says what was found either way. Log conditions
    // look at lines from `logFrom` on.
    bool holds(const Condition& c, std::uint64_t logFrom, std::string& seen) const;
    bool aliveOrDead(const Condition& c, std::string& seen) const;
    bool watched(const Condition& c, std::string& seen) const;
    long framesFor(double seconds) const;
    // Runs one frame, unless a stop was asked for: then false.
    bool advance();
    std::string stoppedMessage() const;
    std::uint64_t logSize() const;

    engine::World& mWorld;
    double mFrameTime;
    std::function<void()> mAdvance;
    std::function<bool(const std::string&)> mScreenshot;
    std::function<bool()> mStopRequested;
    bool mStopped = false;
    std::uint64_t mLogStart = 0;
    std::map<std::string, engine::Vec3> mMarks;
    // Objects named so far, so one destroyed since reads as dead rather than unknown.
    mutable std::map<std::string, engine::Ref<engine::GameObject>> mSeen;
    struct Finger {
        std::int64_t id = 0;
        engine::Vec2 at{0, 0};
    };
    // The fingers the touch steps hold down, by the object they went down on.
    std::map<std::string, Finger> mFingers;
    std::int64_t mNextFinger = 1000;
    TouchInjector mTouch;
    ReplayRecorder* mRecorder = nullptr;
    ScenarioWatch mWatch;
};

}  // namespace app
