#pragma once
// Runs a parsed scenario against the real scenes: each step acts on the World through the
// same paths a player uses (buttons, the script input source), and waits count frames at the
// fixed frame time. A failed step is reported with its line and what it saw; the run stops
// there. The last line printed is "N passed, N failed".

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "app/scenario_script.h"
#include "engine/core/math.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace app {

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

    // OBJECT: a name, a path from a root ("gameCanvas/pauseBtn"), or tag:TAG (the active object
    // with that tag nearest the hero). Null when there is none.
    engine::GameObject* resolve(const std::string& object) const;

  private:
    // Returns an empty string when the step passed, else what it saw.
    std::string perform(const Step& step);
    // True when the condition holds; `seen` says what was found either way.
    bool holds(const Condition& c, std::string& seen) const;
    long framesFor(double seconds) const;

    engine::World& mWorld;
    double mFrameTime;
    std::function<void()> mAdvance;
    std::function<bool(const std::string&)> mScreenshot;
    std::size_t mLogStart = 0;
    std::map<std::string, engine::Vec3> mMarks;
};

}  // namespace app
