/*
 * Turns scenario text into a list of steps, and supplies the helpers the runner uses to compare
 * values and shorten messages. parseScenario() goes line by line: tokenize() cuts the line into
 * tokens, these are grouped between unquoted semicolons, and parseGroups() makes a step of each
 * group through parseStep() and, for expect and until, parseCondition(). Shapes, measure names and
 * number ranges are checked here, and the runner relies on that. Tokens keep their place in the
 * line so that each step can quote its own source. The first error ends the parse and is reported
 * with its line number.
 */
#include "app/scenario_script.h"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <span>

#include "engine/core/calendar_date.h"

namespace app {

// The tolerance grows with the expected value `b`: it is 0.0001 up to 1 and 0.01 at 100. Less and
// Greater stay exact, so 1.00005 against 1 satisfies both == and >, while <= and >= widen their
// bound by the tolerance.
bool compare(double a, Compare op, double b) {
    // Values read from fills and positions are floats: equality allows float noise.
    const double eps = 1e-4 * std::max(1.0, std::fabs(b));
    switch (op) {
        case Compare::Equal:
            return std::fabs(a - b) <= eps;
        case Compare::NotEqual:
            return std::fabs(a - b) > eps;
        case Compare::Less:
            return a < b;
        case Compare::LessEqual:
            return a <= b + eps;
        case Compare::Greater:
            return a > b;
        case Compare::GreaterEqual:
            return a >= b - eps;
    }
    return false;
}

const char* compareText(Compare op) {
    switch (op) {
        case Compare::Equal:
            return "==";
        case Compare::NotEqual:
            return "!=";
        case Compare::Less:
            return "<";
        case Compare::LessEqual:
            return "<=";
        case Compare::Greater:
            return ">";
        case Compare::GreaterEqual:
            return ">=";
    }
    return "?";
}

// `most` limits the bytes kept from the text, not the whole result, because the ellipsis and the
// original size are added after it.
std::string shortened(std::string_view text, std::size_t most) {
    if (text.size() <= most) return std::string(text);
    // Cut on a whole UTF-8 character.
    std::size_t cut = most;
    // Bytes of the form 10xxxxxx continue a character, so the cut backs up until it stands on a
    // first byte. With a limit of 2, "aéb" (4 bytes) would be cut inside the é, so the cut moves
    // to 1 and gives "a... (4 bytes)".
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return fmt::format("{}... ({} bytes)", text.substr(0, cut), text.size());
}

namespace {

// One piece of a line. `text` has quotes and escapes removed, while `begin` and `end` are byte
// offsets into the raw line, end exclusive and quotes included. `quoted` lets later code tell a
// keyword from a text that happens to spell it.
struct Token {
    std::string text;
    bool quoted = false;
    bool separator = false;          // an unquoted ';'
    std::size_t begin = 0, end = 0;  // where it stands in the line
};

// Splits on blanks; "..." is one token with \" and \\ escapes; an unquoted ';' is a token
// of its own.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // A comment starts only where a token could start: "a#b" stays one word, and a # inside
        // quotes is text.
        if (line[i] == '#') break;
        Token t;
        t.begin = i;
        if (line[i] == ';') {
            t.text = ";";
            t.separator = true;
            ++i;
        } else if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash takes the next character as it is, whichever it is, so \n gives a
                // plain n. In "abc\" the last quote is therefore text, and the line fails as
                // unclosed.
                if (c == '\\' && i < line.size()) {
                    t.text += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += c;
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            // A quote in the middle of a bare word is an ordinary character, since quoting is
            // recognised only at the start of a token. A semicolon ends the word even without a
            // blank before it.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ';')
                t.text += line[i++];
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    return true;
}

// Accepts a number only if it fills the whole string, so "12abc" fails. `v` may already have been
// written when false is returned, so callers have to go by the result.
bool parseNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    const char* first = s.data();
    // std::from_chars does not accept a leading plus sign, so it is stepped over.
    if (*first == '+') ++first;
    auto [p, ec] = std::from_chars(first, s.data() + s.size(), v);
    // std::from_chars reads "inf" and "nan" as numbers; the finite check turns them away, so range
    // tests in the callers never meet a NaN.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

bool parseOp(const std::string& s, Compare& op) {
    static const std::pair<const char*, Compare> ops[] = {
        {"==", Compare::Equal},     {"!=", Compare::NotEqual}, {"<", Compare::Less},
        {"<=", Compare::LessEqual}, {">", Compare::Greater},   {">=", Compare::GreaterEqual}};
    for (const auto& [text, value] : ops)
        if (s == text) {
            op = value;
            return true;
        }
    return false;
}

// Parses tokens[from..to) as a condition.
bool parseCondition(const std::vector<Token>& t, std::size_t from, std::size_t to, Condition& c,
                    std::string& error) {
    // Tokens from `to` on belong to the caller, such as the time limit of an until, and are not
    // part of the condition's length.
    const std::size_t n = to - from;
    if (n == 0) {
        error = "missing condition";
        return false;
    }
    const std::string& kind = t[from].text;
    // The count includes the condition word itself, so "pref KEY OP VALUE" is 4. The branches call
    // this before they index further tokens, which keeps those reads inside the range.
    auto need = [&](std::size_t count, const char* shape) {
        if (n != count) error = fmt::format("condition '{}' takes the form: {}", kind, shape);
        return n == count;
    };
    // Reads the operator at `at` and the number right after it, so the shape must have been
    // checked first.
    auto opValue = [&](std::size_t at) {
        if (!parseOp(t[at].text, c.op)) {
            error =
                fmt::format("'{}' is not a comparison (== != < <= > >=)", shortened(t[at].text));
            return false;
        }
        if (!parseNumber(t[at + 1].text, c.value)) {
            error = fmt::format("'{}' is not a number", shortened(t[at + 1].text));
            return false;
        }
        return true;
    };
    if (kind == "log") {
        if (!need(2, "log \"TEXT\"")) return false;
        // The quotes are demanded even for a single word, so the rule is the same for texts with
        // blanks, # or semicolons, which need them.
        if (!t[from + 1].quoted) {
            error = "the text of a log condition goes in double quotes";
            return false;
        }
        c.kind = Condition::Kind::Log;
        c.subject = t[from + 1].text;
        return true;
    }
    if (kind == "pref" || kind == "fill" || kind == "moved") {
        if (!need(4, kind == "pref"   ? "pref KEY OP VALUE"
                     : kind == "fill" ? "fill OBJECT OP VALUE"
                                      : "moved OBJECT OP METRES"))
            return false;
        c.kind = kind == "pref"   ? Condition::Kind::Pref
                 : kind == "fill" ? Condition::Kind::Fill
                                  : Condition::Kind::Moved;
        c.subject = t[from + 1].text;
        return opValue(from + 2);
    }
    if (kind == "active" || kind == "inactive" || kind == "scene") {
        if (!need(2, kind == "scene" ? "scene NAME" : "active|inactive OBJECT")) return false;
        c.kind = kind == "active"     ? Condition::Kind::Active
                 : kind == "inactive" ? Condition::Kind::Inactive
                                      : Condition::Kind::Scene;
        c.subject = t[from + 1].text;
        return true;
    }
    if (kind == "alive" || kind == "dead") {
        if (!need(2, "alive|dead OBJECT")) return false;
        c.kind = kind == "alive" ? Condition::Kind::Alive : Condition::Kind::Dead;
        c.subject = t[from + 1].text;
        return true;
    }
    if (kind == "audio" || kind == "render") {
        if (!need(3, kind == "audio" ? "audio OP LEVEL" : "render OP PERCENT")) return false;
        c.kind = kind == "audio" ? Condition::Kind::Audio : Condition::Kind::Render;
        return opValue(from + 1);
    }
    if (kind == "count") {
        if (!need(4, "count TAG OP N")) return false;
        c.kind = Condition::Kind::Count;
        // "tag:Enemy" reads as the tag it names, as it does for objects.
        c.subject =
            t[from + 1].text.starts_with("tag:") ? t[from + 1].text.substr(4) : t[from + 1].text;
        return opValue(from + 2);
    }
    if (kind == "children") {
        if (!need(4, "children OBJECT OP N")) return false;
        c.kind = Condition::Kind::Children;
        c.subject = t[from + 1].text;
        return opValue(from + 2);
    }
    if (kind == "live" || kind == "peak") {
        if (!need(4, kind == "live" ? "live vehicles|walkers OP N" : "peak vehicles|walkers OP N"))
            return false;
        // Other words must be refused here, because the runner treats whatever is not "vehicles"
        // as walkers.
        if (t[from + 1].text != "vehicles" && t[from + 1].text != "walkers") {
            error = fmt::format("'{}' counts vehicles or walkers, not '{}'", kind,
                                shortened(t[from + 1].text));
            return false;
        }
        c.kind = kind == "live" ? Condition::Kind::Live : Condition::Kind::Peak;
        c.subject = t[from + 1].text;
        return opValue(from + 2);
    }
    if (kind == "watched") {
        if (!need(5, "watched OBJECT least-moved|longest-still|tipped|off-road|removed OP VALUE"))
            return false;
        // These names must match the ones ScenarioRunner::watched() tests for; a name missing
        // there would be read as "removed".
        static constexpr const char* kMeasures[] = {"least-moved", "longest-still", "tipped",
                                                    "off-road", "removed"};
        const std::string& m = t[from + 2].text;
        if (std::find(std::begin(kMeasures), std::end(kMeasures), m) == std::end(kMeasures)) {
            error = fmt::format(
                "'{}' is not a measure (least-moved longest-still tipped off-road removed)",
                shortened(m));
            return false;
        }
        c.kind = Condition::Kind::Watched;
        c.subject = t[from + 1].text;
        c.text = m;
        return opValue(from + 3);
    }
    if (kind == "text" || kind == "state") {
        if (!need(3, kind == "text" ? "text OBJECT \"TEXT\"" : "state OBJECT \"NAME\""))
            return false;
        // Text is later compared as a whole, while a state name may end in * to match by its
        // beginning, so both are kept here exactly as quoted.
        if (!t[from + 2].quoted) {
            error = fmt::format("the {} of a {} condition goes in double quotes",
                                kind == "text" ? "text" : "name", kind);
            return false;
        }
        c.kind = kind == "text" ? Condition::Kind::Text : Condition::Kind::State;
        c.subject = t[from + 1].text;
        c.text = t[from + 2].text;
        return true;
    }
    error = fmt::format("unknown condition '{}'", shortened(kind));
    return false;
}

// Fills `s` from one group of tokens, which must not be empty. Some branches return error.empty(),
// so `error` has to be empty on entry; parseScenario() uses a fresh string for each line.
bool parseStep(const std::vector<Token>& t, Step& s, std::string& error) {
    const std::string& verb = t[0].text;
    const std::size_t n = t.size();
    auto need = [&](std::size_t count, const char* shape) {
        if (n != count) error = fmt::format("'{}' takes the form: {}", shortened(verb), shape);
        return n == count;
    };
    auto number = [&](const std::string& text, double& out) {
        if (!parseNumber(text, out)) {
            error = fmt::format("'{}' is not a number", shortened(text));
            return false;
        }
        return true;
    };
    // A time in seconds: finite, not negative, at most a day.
    auto seconds = [&](const std::string& text, const char* what, double& out) {
        // Runs first because it rejects infinities and NaN, which leaves the two range checks
        // below with ordinary numbers.
        if (!number(text, out)) return false;
        if (out < 0) {
            error = fmt::format("{} cannot be negative", what);
            return false;
        }
        if (out > kMaxScenarioSeconds) {
            error = fmt::format("{} is at most a day ({} s)", what, kMaxScenarioSeconds);
            return false;
        }
        return true;
    };
    using K = Step::Kind;
    if (verb == "scene") {
        s.kind = K::Scene;
        if (!need(2, "scene NAME")) return false;
        s.a = t[1].text;
        return true;
    }
    if (verb == "pref") {
        s.kind = K::Pref;
        if (!need(3, "pref KEY VALUE")) return false;
        s.a = t[1].text;
        if (!number(t[2].text, s.number)) return false;
        // A double holds each 32-bit integer exactly, so these checks make the runner's cast to
        // int exact as well. "1e3" is accepted as 1000, while "2.5" and 2147483648 are refused.
        if (s.number != std::floor(s.number) || s.number < -2147483648.0 ||
            s.number > 2147483647.0) {
            error = fmt::format("'{}' is not a 32-bit integer", shortened(t[2].text));
            return false;
        }
        return true;
    }
    if (verb == "press" || verb == "mark" || verb == "hold" || verb == "release" || verb == "tap" ||
        verb == "screenshot") {
        s.kind = verb == "press"     ? K::Press
                 : verb == "mark"    ? K::Mark
                 : verb == "hold"    ? K::Hold
                 : verb == "release" ? K::Release
                 : verb == "tap"     ? K::Tap
                                     : K::Screenshot;
        // The joined string is a temporary that lives until the call has returned, which is long
        // enough because need() copies the shape into its message.
        if (!need(2, (verb + " NAME").c_str())) return false;
        s.a = t[1].text;
        return true;
    }
    if (verb == "frametime") {
        s.kind = K::FrameTime;
        if (!need(2, "frametime SECONDS")) return false;
        if (!seconds(t[1].text, "a frame time", s.number)) return false;
        // Tightens the general limit of a day to one second, so 0.033 passes and 1.5 is refused.
        if (s.number > 1) error = "a frame time is at most 1 s (0 turns it off)";
        return error.empty();
    }
    if (verb == "watch") {
        s.kind = K::Watch;
        if (!need(2, "watch OBJECT")) return false;
        s.a = t[1].text;
        return true;
    }
    if (verb == "today") {
        s.kind = K::Today;
        if (!need(2, "today YYYY-MM-DD")) return false;
        s.a = t[1].text;
        // The step keeps the date as text and the runner parses it again, so a bad date has to be
        // caught here, where the line can still be reported.
        if (!engine::parseCalendarDate(s.a)) error = fmt::format("'{}' is not a date", s.a);
        return error.empty();
    }
    if (verb == "axis") {
        s.kind = K::Axis;
        if (!need(3, "axis NAME VALUE")) return false;
        s.a = t[1].text;
        return number(t[2].text, s.number);
    }
    if (verb == "wait") {
        s.kind = K::Wait;
        if (!need(2, "wait SECONDS")) return false;
        return seconds(t[1].text, "a wait", s.number);
    }
    if (verb == "place") {
        s.kind = K::Place;
        // The length is tested first, so t[2] is read only when it exists. The message set below
        // replaces the one from need(), giving a missing "at" and a wrong length the same wording.
        if (!need(4, "place OBJECT at OBJECT2") || t[2].text != "at") {
            error = "'place' takes the form: place OBJECT at OBJECT2";
            return false;
        }
        s.a = t[1].text;
        s.b = t[3].text;
        return true;
    }
    if (verb == "go" || verb == "face") {
        s.kind = verb == "go" ? K::Go : K::Face;
        // The default limits are 60 s for a walk and 10 s for a turn; a "within" part overwrites
        // them.
        s.number = verb == "go" ? 60 : 10;
        // The optional part is recognised only as an unquoted "within" with exactly one token
        // after it; any other length than 2 or 4 is refused.
        const bool timed = n == 4 && t[2].text == "within" && !t[2].quoted;
        if (n != 2 && !timed) {
            error = fmt::format("'{}' takes the form: {} OBJECT [within SECONDS]", verb, verb);
            return false;
        }
        s.a = t[1].text;
        return !timed || seconds(t[3].text, "a time limit", s.number);
    }
    if (verb == "focus") {
        s.kind = K::Focus;
        if (n != 2 || (t[1].text != "on" && t[1].text != "off")) {
            error = "'focus' takes the form: focus off|on";
            return false;
        }
        // The choice travels in `number` as 1 or 0, and the runner tests it against 0.
        s.number = t[1].text == "on" ? 1 : 0;
        return true;
    }
    if (verb == "touch" || verb == "lift") {
        s.kind = verb == "touch" ? K::Touch : K::Lift;
        if (!need(2, (verb + " OBJECT").c_str())) return false;
        s.a = t[1].text;
        return true;
    }
    if (verb == "drag") {
        s.kind = K::Drag;
        // The default slide is a quarter of a second, which is 15 frames at 60 frames a second.
        s.number = 0.25;
        if (n != 4 && n != 5) {
            error = "'drag' takes the form: drag OBJECT DX DY [SECONDS]";
            return false;
        }
        s.a = t[1].text;
        if (!number(t[2].text, s.dx) || !number(t[3].text, s.dy)) return false;
        // A finger moves across a screen, not across a city.
        if (std::fabs(s.dx) > 10000 || std::fabs(s.dy) > 10000) {
            error = "a drag moves at most 10000 units each way";
            return false;
        }
        return n == 4 || seconds(t[4].text, "a drag", s.number);
    }
    if (verb == "expect" || verb == "until") {
        s.kind = verb == "expect" ? K::Expect : K::Until;
        std::size_t end = n;
        s.number = 30;
        // The time limit is looked for from the end, because conditions differ in length. "until
        // log "x" within 5" has 5 tokens, so the condition is tokens 1 and 2. For "until within 5"
        // nothing is left, and parseCondition() reports a missing condition. An expect takes no
        // limit, so there the extra words break the shape of the condition.
        if (verb == "until" && n >= 3 && t[n - 2].text == "within" && !t[n - 2].quoted) {
            if (!seconds(t[n - 1].text, "a time limit", s.number)) return false;
            end = n - 2;
        }
        Condition c;
        if (!parseCondition(t, 1, end, c, error)) return false;
        s.condition = c;
        return true;
    }
    error = fmt::format("unknown step '{}'", shortened(verb));
    return false;
}

// Parses the steps of `groups` (a line cut at its ';'), appending them to `out`. A repeat takes
// the rest of the line as its body.
bool parseGroups(std::string_view line, int lineNo, std::span<const std::vector<Token>> groups,
                 std::vector<Step>& out, std::string& error) {
    // Runs through the groups in order until a repeat takes over everything that is left.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::vector<Token>& t = groups[g];
        if (t.empty()) continue;  // "a;;b" or a trailing ';'
        Step step{};
        step.line = lineNo;
        // A quoted "repeat" is not the keyword; it goes on to parseStep() and is refused as an
        // unknown step.
        if (t[0].text == "repeat" && !t[0].quoted) {
            step.kind = Step::Kind::Repeat;
            // The rest of the line, up to its last token.
            std::size_t end = t.back().end;
            // Empty groups have no last token, so they are passed over and a trailing semicolon
            // stays out of the quoted source.
            for (std::size_t later = g + 1; later < groups.size(); ++later)
                if (!groups[later].empty()) end = groups[later].back().end;
            step.source = std::string(line.substr(t[0].begin, end - t[0].begin));
            double rounds = 0;
            // The length is tested before t[1] is read. Whole counts within the limit also make
            // the runner's cast to long exact.
            if (t.size() < 2 || !parseNumber(t[1].text, rounds) || rounds != std::floor(rounds) ||
                rounds < 1 || rounds > kMaxRepeat) {
                error = fmt::format("'repeat' takes a whole count from 1 to {}", kMaxRepeat);
                return false;
            }
            step.number = rounds;
            // The body is what follows the count in this group plus all later groups, parsed by
            // the same function, so repeats nest to the right. In "repeat 2 tap a; repeat 3 tap b;
            // wait 1" the inner repeat owns both "tap b" and "wait 1", so "tap a" runs 2 times and
            // "tap b" 6 times.
            std::vector<std::vector<Token>> rest;
            rest.emplace_back(t.begin() + 2, t.end());
            rest.insert(rest.end(), groups.begin() + static_cast<std::ptrdiff_t>(g) + 1,
                        groups.end());
            if (!parseGroups(line, lineNo, rest, step.body, error)) return false;
            // Checked after parsing, since "repeat 3;" does leave groups behind but they are all
            // empty.
            if (step.body.empty()) {
                error = "'repeat' needs steps after its count";
                return false;
            }
            out.push_back(std::move(step));
            // The recursive call has already used the remaining groups; going on with the loop
            // would add them a second time outside the repeat.
            return true;
        }
        // Cut from the raw line by token offsets, so quotes and escapes appear in reports as they
        // were written.
        step.source = std::string(line.substr(t.front().begin, t.back().end - t.front().begin));
        if (!parseStep(t, step, error)) return false;
        out.push_back(std::move(step));
    }
    return true;
}

}  // namespace

// On an error the steps read so far stay in the result next to it, so a caller has to look at
// `error` before using `steps`.
ParsedScenario parseScenario(std::string_view text) {
    ParsedScenario out;
    int lineNo = 0;
    std::size_t pos = 0;
    // The last line is handled even without a newline, after which `pos` is set past the end to
    // leave the loop. Text that ends in a newline gives one more, empty line, which adds no step.
    while (pos <= text.size()) {
        const std::size_t end = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNo;
        // Files with CRLF line ends would otherwise leave a carriage return stuck to the last word
        // of each line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<Token> tokens;
        std::string error;
        if (!tokenize(line, tokens, error)) {
            out.error = fmt::format("line {}: {}", lineNo, error);
            return out;
        }
        // Starts with one group, so back() is valid from the first token on. Each separator opens
        // another, so "a; b;" gives three groups, the last one empty. Blank and comment lines give
        // a single empty group.
        std::vector<std::vector<Token>> groups(1);
        for (Token& token : tokens) {
            if (token.separator)
                groups.emplace_back();
            else
                groups.back().push_back(std::move(token));
        }
        if (!parseGroups(line, lineNo, groups, out.steps, error)) {
            out.error = fmt::format("line {}: {}", lineNo, error);
            return out;
        }
    }
    return out;
}

}  // namespace app
