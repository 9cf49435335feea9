#pragma once
// A scenario: a plain script of play steps, one a line, '#' starting a comment. Parsing turns
// the text into steps with their line numbers, or gives a message naming the bad line.
//
//   scene NAME | pref KEY VALUE | press OBJECT | axis NAME VALUE | hold|release|tap BUTTON
//   wait SECONDS | until CONDITION [within SECONDS] | expect CONDITION
//   place OBJECT at OBJECT2 | mark OBJECT | screenshot FILE | today YYYY-MM-DD
// CONDITION: log "TEXT" | pref KEY OP VALUE | fill OBJECT OP VALUE | active OBJECT
//   | inactive OBJECT | text OBJECT "TEXT" | moved OBJECT OP METRES | scene NAME
//   | state OBJECT "NAME" (its animator plays, or fades into, that state)
// OP: == != < <= > >=

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

enum class Compare { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
bool compare(double a, Compare op, double b);
const char* compareText(Compare op);

struct Condition {
    enum class Kind { Log, Pref, Fill, Active, Inactive, Text, Moved, Scene, State } kind;
    std::string subject;  // object, key or scene name; the text of a log condition
    std::string text;     // the expected text of a text condition, the state of a state one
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
        Today
    } kind;
    int line = 0;
    std::string source;  // the line as written, for messages
    std::string a, b;    // names: object, key, button, scene, file
    double number = 0;   // value, seconds
    std::optional<Condition> condition;
};

struct ParsedScenario {
    std::vector<Step> steps;
    std::string error;  // "line N: ..." when the script cannot be read
    bool ok() const { return error.empty(); }
};

ParsedScenario parseScenario(std::string_view text);

}  // namespace app
