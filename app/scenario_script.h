#pragma once
// A scenario: a plain script of play steps, one a line, '#' starting a comment. Parsing turns
// the text into steps with their line numbers, or gives a message naming the bad line.
//
//   scene NAME | pref KEY VALUE | press OBJECT | axis NAME VALUE | hold|release|tap BUTTON
//   wait SECONDS | until CONDITION [within SECONDS] | expect CONDITION
//   go OBJECT [within SECONDS] | face OBJECT [within SECONDS]
//   place OBJECT at OBJECT2 | mark OBJECT | screenshot FILE
//   touch OBJECT | lift OBJECT | drag OBJECT DX DY [SECONDS] | today YYYY-MM-DD
//   focus off|on (the window loses or regains the player's attention)
//   watch OBJECT (from now on, follows the children of OBJECT every frame)
// CONDITION: log "TEXT" | pref KEY OP VALUE | fill OBJECT OP VALUE | active OBJECT
//   | inactive OBJECT | text OBJECT "TEXT" | moved OBJECT OP METRES | scene NAME
//   | state OBJECT "NAME" (its animator plays, or fades into, that state)
//   | alive OBJECT | dead OBJECT | count TAG OP N | children OBJECT OP N
//   | live vehicles|walkers OP N | peak vehicles|walkers OP N (the traffic manager's counts)
//   | watched OBJECT least-moved|longest-still|tipped|off-road|removed OP VALUE
// OP: == != < <= > >=
// ';' separates steps on one line; "repeat N" before them runs the rest of the line N times.
// Times are bounded: no wait or time limit is negative or longer than kMaxScenarioSeconds.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

enum class Compare { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
bool compare(double a, Compare op, double b);
const char* compareText(Compare op);

// A day of game time: longer is a typo, and would overflow the frame count.
inline constexpr double kMaxScenarioSeconds = 86400;
// The most rounds one repeat runs.
inline constexpr int kMaxRepeat = 10000;

struct Condition {
    enum class Kind {
        Log,
        Pref,
        Fill,
        Active,
        Inactive,
        Text,
        Moved,
        Scene,
        State,
        Alive,
        Dead,
        Count,
        Audio,   // the level the audio output plays at, 0 while muted
        Render,  // the width the 3D scene is drawn at, in percent of the screen's
        Children,
        Live,
        Peak,
        Watched
    } kind;
    std::string subject;  // object, key, tag or scene name; the text of a log condition
    std::string text;     // the expected text of a text condition, the state of a state one,
                          // the measure of a watched one
    Compare op = Compare::Equal;
    double value = 0;
};

struct Step {
    enum class Kind {
        Scene,
        Pref,
        Press,
        Axis,
        Hold,
        Release,
        Tap,
        Wait,
        Until,
        Expect,
        Place,
        Mark,
        Screenshot,
        Go,
        Face,
        Touch,
        Lift,
        Drag,
        Today,
        Focus,
        FrameTime,
        Watch,
        Repeat
    } kind;
    int line = 0;
    std::string source;     // the line as written, for messages
    std::string a, b;       // names: object, key, button, scene, file
    double number = 0;      // value, seconds, rounds of a repeat
    double dx = 0, dy = 0;  // how far a drag moves the finger, in interface units
    std::optional<Condition> condition;
    std::vector<Step> body;  // what a repeat runs each round
};

struct ParsedScenario {
    std::vector<Step> steps;
    std::string error;  // "line N: ..." when the script cannot be read
    bool ok() const { return error.empty(); }
};

ParsedScenario parseScenario(std::string_view text);

// `text` as messages show it: cut after `most` bytes, saying how long it was.
std::string shortened(std::string_view text, std::size_t most = 60);

}  // namespace app
