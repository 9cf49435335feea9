#pragma once
// The replay file: a plain text log of what reached the game from outside during one run,
// each line stamped with the frame it arrived before, and the run's starting conditions, so
// the run can be played again to the same end.
//
//   superhero-replay 1
//   build 0.1.0
//   data 9f0c3a51d2e47b86                 (a hash of the designer data)
//   seed 1
//   scene CareerMode
//   frame-time 0x1.1111111111111p-6        (numbers are hexadecimal floats: exact)
//   screen 1280 720
//   touch-screen 0
//   offline 0
//   today 2026-12-24
//   reported-frame-time 0x0p+0              (optional: what the quality check is told)
//   bindings {%0A%20%20"version":...          (optional: the player's own bindings)
//   pref CareerLevel 3                      (every preference at the start)
//   start
//   120 key down W                          (frame, then what arrived)
//   ...
//   end 2400
//   end-scene CareerMode                    (the state the run ended in)
//   end-hero 0x1.8p+3 0x0p+0 -0x1.4p+4
//   end-prefs 12 5d1e0a7f33c2b918
//   end-events 4 0b61f2c9e85d7a34
//
// Names and keys are written with %XX escapes for spaces, '%' and bytes outside printable
// ASCII, so any name survives a line of its own.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/calendar_date.h"
#include "engine/input/input_event.h"

namespace app {

inline constexpr int kReplayFormat = 1;

struct ReplayStart {
    std::string build;
    std::string dataHash;
    std::uint64_t seed = 1;
    std::string scene;
    double frameTime = 1.0 / 60.0;
    int screenWidth = 1280;
    int screenHeight = 720;
    bool touchScreen = false;
    bool offline = false;
    engine::CalendarDate today;
    double reportedFrameTime = 0;  // the frame time the quality check is told of; 0: none
    std::string bindings;          // the input bindings in force (their JSON); empty: shipped
    std::vector<std::pair<std::string, std::int32_t>> prefs;
};

// One thing that reached the game before frame `frame` ran.
struct ReplayEntry {
    enum class Kind : std::uint8_t {
        Device,             // a device event
        ScriptButton,       // name, down
        ScriptAxis,         // name, value (empty: let go)
        JoystickAxis,       // name, value
        JoystickButton,     // name, down
        TouchAxis,          // name, value (empty: let go)
        Press,              // a scripted click on the button of the object `name`
        Pref,               // a scripted preference: name = key, number
        Today,              // the date the game takes as today from now on
        Place,              // a scripted placement of object `name` at object `other`
        Scene,              // a scripted scene load
        FrameTime,          // the frame time from this frame on
        ReportedFrameTime,  // the frame time the quality check is told of (0: the real one)
    };
    std::int64_t frame = 0;
    Kind kind = Kind::Device;
    engine::input::InputEvent event;
    std::string name;
    std::string other;
    bool down = false;
    std::optional<double> value;
    std::int32_t number = 0;
    engine::CalendarDate date;
};

// The state a run ended in; two runs that agree here played the same.
struct StateDigest {
    std::string scene;
    std::optional<std::array<float, 3>> hero;  // where the hero stood, if there was one
    std::size_t prefCount = 0;
    std::string prefsHash;
    std::size_t eventCount = 0;
    std::string eventsHash;
    bool operator==(const StateDigest&) const = default;
};

struct ReplayEnd {
    std::int64_t frames = 0;
    StateDigest digest;
};

struct ParsedReplay {
    ReplayStart start;
    std::vector<ReplayEntry> entries;  // in frame order
    ReplayEnd end;
    std::string error;  // "line N: why"; empty when the file is whole
    bool ok() const { return error.empty(); }
};

std::string escapeReplayName(std::string_view name);
// Empty for a bad escape.
std::optional<std::string> unescapeReplayName(std::string_view text);

std::string formatReplayStart(const ReplayStart& start);
std::string formatReplayEntry(const ReplayEntry& entry);
std::string formatReplayEnd(const ReplayEnd& end);
ParsedReplay parseReplay(std::string_view text);

}  // namespace app
