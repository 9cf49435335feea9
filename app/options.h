#pragma once
// The command line of the superhero executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/calendar_date.h"

namespace app {

// The largest run the loop counts: a billion seconds, or a trillion frames, each fits a long
// whatever the frame time.
inline constexpr double kMaxSeconds = 1e9;
inline constexpr long kMaxFrames = 1'000'000'000'000;

enum class PrefsAction { None, List, Get, Set, Delete, Reset };

struct Options {
    bool headless = false;
    bool gles = false;              // ask the window for OpenGL ES 3.0 first
    std::optional<double> seconds;  // running time to simulate, then exit
    std::optional<long> frames;     // frames to run, then exit
    double fixedDt = 1.0 / 60.0;    // frame time of headless runs
    double reportFrameTime = 0;     // debugging: the frame time the quality check sees; 0 off
    std::uint64_t seed = 1;
    std::string prefsPath;  // empty: the platform's preference path
    std::string scene;      // empty: the first scene of the build
    bool offline = false;
    std::string logFile;
    std::string screenshot;
    std::string scenario;
    std::string events;
    std::string record;    // write the run's inputs to this replay file
    std::string replay;    // play this replay file back instead of the player's hands
    bool verbose = false;  // debug lines on the terminal too
    std::optional<engine::CalendarDate> today;  // empty: the device's local clock

    PrefsAction prefsAction = PrefsAction::None;
    std::string prefsKey;
    std::string prefsValue;
};

struct ParseResult {
    std::optional<Options> options;  // empty: exit with `exitCode` (help, version or an error)
    int exitCode = 0;
};

// Parses argv; help, version and errors are printed here.
ParseResult parseCommandLine(int argc, char** argv);

}  // namespace app
