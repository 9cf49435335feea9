/*
 * Writes and reads the text form of a replay: a format line, the start conditions up to `start`,
 * one line per input with its frame number, and an `end` block with the digest to compare against.
 * The format functions and the parser are two halves of one contract: words are split at spaces,
 * names are escaped so each stays one word, and numbers are written in hexadecimal so they come
 * back bit for bit. Parsing walks the four parts strictly forward and stops at the first bad line
 * with its line number. A change to a line's shape has to be made on both sides.
 */
#include "app/replay_file.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "engine/core/log.h"
#include "engine/input/key.h"

namespace app {

namespace {

using engine::input::InputEvent;
using T = InputEvent::Type;
using Kind = ReplayEntry::Kind;

// Hexadecimal notation is exact: 0.5 becomes 0x1p-1, and a value like 1/60 returns with the same
// bits, where rounded decimals could make a replay drift.
std::string number(double v) {
    return fmt::format("{:a}", v);
}

// Runs of spaces give no empty words, so \"3  key\" yields two. Only spaces split; a tab stays
// inside its word. The views point into `line`, so its text must outlive them.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t next = line.find(' ', at);
        const std::size_t stop = next == std::string_view::npos ? line.size() : next;
        if (stop > at) words.push_back(line.substr(at, stop - at));
        at = stop + 1;
    }
    return words;
}

// Reads the hexadecimal form as well as plain decimals, so a file can be edited by hand. The copy
// is there because strtod needs a terminated string, and the 64-character limit keeps it small.
std::optional<double> parseNumber(std::string_view text) {
    if (text.empty() || text.size() > 64) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    // Trailing characters leave `end` short of the copy's end. An overflow such as 1e999 comes
    // back as infinity and is refused with NaN.
    if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A value kept in a float (positions, axes): anything beyond a float's range is refused, not
// turned into an infinity.
std::optional<double> parseFloatValue(std::string_view text) {
    // 1e39 is a fine double but lies above the float limit of about 3.4e38, so it is refused here.
    auto v = parseNumber(text);
    if (!v || std::abs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
    return v;
}

template <class Int>
std::optional<Int> parseWhole(std::string_view text) {
    // The whole word must be digits, with a minus only for signed types; a plus sign is refused.
    // Out-of-range values fail and don't wrap: 2147483648 is no std::int32_t.
    Int v{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (text.empty() || ec != std::errc() || ptr != last) return std::nullopt;
    return v;
}

// Strictly one digit; \"true\" or \"01\" is refused.
std::optional<bool> parseFlag(std::string_view text) {
    if (text == "0") return false;
    if (text == "1") return true;
    return std::nullopt;
}

std::string_view upDown(bool down) {
    return down ? "down" : "up";
}

// Gives the words after the frame number. Each shape here is read back by the EntryReader branch
// for the same first word, and the key, button and axis names must be ones the matching
// ...FromName function knows.
std::string formatDevice(const InputEvent& e) {
    using namespace engine::input;
    const std::string at = number(e.position.x) + " " + number(e.position.y);
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp:
            return fmt::format("key {} {}", upDown(e.type == T::KeyDown), keyName(e.key));
        case T::MouseMove:
            return "mouse move " + at;
        case T::MouseButtonDown:
        case T::MouseButtonUp:
            return fmt::format("mouse {} {} {}", upDown(e.type == T::MouseButtonDown),
                               mouseButtonName(e.mouseButton), at);
        case T::MouseWheel:
            return "wheel " + number(e.wheel);
        case T::TouchDown:
            return fmt::format("touch down {} {}", e.touchId, at);
        case T::TouchMove:
            return fmt::format("touch move {} {}", e.touchId, at);
        case T::TouchUp:
            return fmt::format("touch up {} {}", e.touchId, at);
        case T::TouchCancel:
            return fmt::format("touch cancel {} {}", e.touchId, at);
        case T::GamepadAxis:
            return fmt::format("pad-axis {} {}", gamepadAxisName(e.gamepadAxis), number(e.value));
        case T::GamepadButtonDown:
        case T::GamepadButtonUp:
            return fmt::format("pad {} {}", upDown(e.type == T::GamepadButtonDown),
                               gamepadButtonName(e.gamepadButton));
        case T::Focus:
            return fmt::format("focus {}", e.focused ? 1 : 0);
    }
    // Reached only by a type that has no case above; it still yields a line the reader accepts.
    return "focus 1";
}

// \"-\" means that there is no value, which differs from a value of 0. EntryReader turns it back
// into an empty optional.
std::string optionalValue(const std::optional<double>& v) {
    return v ? number(*v) : std::string("-");
}

// Reads what follows the frame number of an entry line into `e`; an error text otherwise.
class EntryReader {
  public:
    // Expects at least two words, the frame number and the entry's name; parseReplay checks that
    // first. The words are views into the replay text, which must stay alive while reading.
    explicit EntryReader(std::vector<std::string_view> words) : mWords(std::move(words)) {}

    // Returns an empty string on success. Branches for device input fill `e.event` and leave
    // `e.kind` as the caller's fresh ReplayEntry has it; the others set the kind. After an error
    // `e` may be half filled, and the caller drops it.
    std::string read(ReplayEntry& e) {
        const std::string_view what = mWords[1];
        if (what == "key") return readKey(e);
        if (what == "mouse") return readMouse(e);
        if (what == "wheel") {
            // The count is checked before any further word is touched, since mWords is indexed
            // without bounds checks. The frame number counts too, so `12 wheel 0x1p+0` has 3
            // words.
            if (!want(3)) return countError();
            auto v = parseFloatValue(mWords[2]);
            if (!v) return bad(2);
            e.event = InputEvent::mouseWheel(static_cast<float>(*v));
            return {};
        }
        if (what == "touch") return readTouch(e);
        if (what == "pad-axis") {
            if (!want(4)) return countError();
            auto axis = engine::input::gamepadAxisFromName(mWords[2]);
            auto v = parseFloatValue(mWords[3]);
            // Both words are read before either is judged, and the earlier one is reported first
            // when both are bad.
            if (!axis) return bad(2);
            if (!v) return bad(3);
            e.event = InputEvent::padAxis(*axis, static_cast<float>(*v));
            return {};
        }
        if (what == "pad") {
            if (!want(4)) return countError();
            auto down = downOrUp(mWords[2]);
            auto b = engine::input::gamepadButtonFromName(mWords[3]);
            if (!down) return bad(2);
            if (!b) return bad(3);
            e.event = InputEvent::padButton(*b, *down);
            return {};
        }
        if (what == "focus") {
            if (!want(3)) return countError();
            auto f = parseFlag(mWords[2]);
            if (!f) return bad(2);
            e.event = InputEvent::focus(*f);
            return {};
        }
        if (what == "button" || what == "kit-button") {
            // Two kinds share one shape: an escaped name, then 0 or 1.
            e.kind = what == "button" ? Kind::ScriptButton : Kind::JoystickButton;
            if (!want(4)) return countError();
            auto down = parseFlag(mWords[3]);
            if (!down) return bad(3);
            e.down = *down;
            return readName(2, e.name);
        }
        if (what == "axis" || what == "stick" || what == "touch-axis") {
            e.kind = what == "axis"    ? Kind::ScriptAxis
                     : what == "stick" ? Kind::JoystickAxis
                                       : Kind::TouchAxis;
            if (!want(4)) return countError();
            // For `axis` and `touch-axis` a \"-\" leaves the value empty. A `stick` needs a
            // number, so its \"-\" goes on to the parse and is refused there.
            if (mWords[3] != "-" || e.kind == Kind::JoystickAxis) {
                e.value = parseFloatValue(mWords[3]);
                if (!e.value) return bad(3);
            }
            return readName(2, e.name);
        }
        if (what == "press" || what == "scene") {
            e.kind = what == "press" ? Kind::Press : Kind::Scene;
            if (!want(3)) return countError();
            return readName(2, e.name);
        }
        if (what == "pref") {
            e.kind = Kind::Pref;
            if (!want(4)) return countError();
            // The same 32-bit range as the `prefs set` command takes.
            auto v = parseWhole<std::int32_t>(mWords[3]);
            if (!v) return bad(3);
            e.number = *v;
            return readName(2, e.name);
        }
        if (what == "today") {
            e.kind = Kind::Today;
            if (!want(3)) return countError();
            auto d = engine::parseCalendarDate(mWords[2]);
            if (!d) return bad(2);
            e.date = *d;
            return {};
        }
        if (what == "place") {
            e.kind = Kind::Place;
            if (!want(4)) return countError();
            // Takes two names, and the second is decoded only when the first is good.
            if (auto problem = readName(2, e.name); !problem.empty()) return problem;
            return readName(3, e.other);
        }
        if (what == "reported-frame-time") {
            e.kind = Kind::ReportedFrameTime;
            if (!want(3)) return countError();
            e.value = parseNumber(mWords[2]);
            // 0 is allowed here, unlike for `frame-time`, because it means the override is off.
            if (!e.value || *e.value < 0 || *e.value > 1) return bad(2);
            return {};
        }
        if (what == "frame-time") {
            e.kind = Kind::FrameTime;
            if (!want(3)) return countError();
            e.value = parseNumber(mWords[2]);
            // The same bounds as --fixed-dt. Without the lower one a file could ask for frames of
            // zero or negative length.
            if (!e.value || *e.value < 1e-4 || *e.value > 1) return bad(2);
            return {};
        }
        return fmt::format("unknown entry '{}'", engine::clipped(what, 40));
    }

  private:
    // `n` includes the frame number and the entry's name.
    bool want(std::size_t n) const { return mWords.size() == n; }
    std::string countError() const {
        return fmt::format("'{}' takes a different number of words", mWords[1]);
    }
    // Quotes word `i`, cut to 40 characters, since a damaged file may hold anything there. The
    // name in mWords[1] needs no cut, as read() has matched it by then.
    std::string bad(std::size_t i) const {
        return fmt::format("'{}' is not a valid {} value", engine::clipped(mWords[i], 40),
                           mWords[1]);
    }
    static std::optional<bool> downOrUp(std::string_view w) {
        if (w == "down") return true;
        if (w == "up") return false;
        return std::nullopt;
    }
    // Leaves `into` as it was when the escape is broken.
    std::string readName(std::size_t i, std::string& into) const {
        auto name = unescapeReplayName(mWords[i]);
        if (!name) return bad(i);
        into = std::move(*name);
        return {};
    }
    // Reads words i and i + 1 as x and y; the caller must have checked the word count.
    std::optional<engine::Vec2> point(std::size_t i) const {
        auto x = parseFloatValue(mWords[i]);
        auto y = parseFloatValue(mWords[i + 1]);
        if (!x || !y) return std::nullopt;
        return engine::Vec2(static_cast<float>(*x), static_cast<float>(*y));
    }
    std::string readKey(ReplayEntry& e) {
        if (!want(4)) return countError();
        auto down = downOrUp(mWords[2]);
        auto key = engine::input::keyFromName(mWords[3]);
        if (!down) return bad(2);
        if (!key) return bad(3);
        // The name lookup undoes the keyName() call in formatDevice.
        e.event = *down ? InputEvent::keyDown(*key) : InputEvent::keyUp(*key);
        return {};
    }
    std::string readMouse(ReplayEntry& e) {
        // A move names no button, so it has one word less than a press: `5 mouse move x y` is 5
        // words, `5 mouse down <button> x y` is 6. A move with another count falls through to the
        // checks below and is refused there.
        if (mWords.size() == 5 && mWords[2] == "move") {
            auto p = point(3);
            if (!p) return bad(3);
            e.event = InputEvent::mouseMove(*p);
            return {};
        }
        if (!want(6)) return countError();
        auto down = downOrUp(mWords[2]);
        auto b = engine::input::mouseButtonFromName(mWords[3]);
        auto p = point(4);
        if (!down) return bad(2);
        if (!b) return bad(3);
        if (!p) return bad(4);
        e.event = *down ? InputEvent::mouseDown(*b, *p) : InputEvent::mouseUp(*b, *p);
        return {};
    }
    std::string readTouch(ReplayEntry& e) {
        if (!want(6)) return countError();
        // Built once, on the first touch entry. Its words must match the ones formatDevice writes.
        static const std::map<std::string_view, T> kPhases = {{"down", T::TouchDown},
                                                              {"move", T::TouchMove},
                                                              {"up", T::TouchUp},
                                                              {"cancel", T::TouchCancel}};
        auto phase = kPhases.find(mWords[2]);
        // Touch ids are 64-bit and may be negative.
        auto id = parseWhole<std::int64_t>(mWords[3]);
        auto p = point(4);
        if (phase == kPhases.end()) return bad(2);
        if (!id) return bad(3);
        if (!p) return bad(4);
        e.event = InputEvent::touch(phase->second, *id, *p);
        return {};
    }

    std::vector<std::string_view> mWords;
};

// `words` still holds the leading `end-hero`, hence 4 words for three numbers. The value `none` is
// dealt with by the caller.
std::optional<std::array<float, 3>> parseHero(const std::vector<std::string_view>& words) {
    if (words.size() != 4) return std::nullopt;
    std::array<float, 3> at{};
    for (std::size_t i = 0; i < 3; ++i) {
        auto v = parseFloatValue(words[i + 1]);
        if (!v) return std::nullopt;
        at[i] = static_cast<float>(*v);
    }
    return at;
}

// Lowercase only: a hash is compared as text, so the same digits in capitals would count as a
// different one.
bool isHash(std::string_view text) {
    if (text.size() != 16) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

// Turns any bytes into one word without spaces or line breaks: \"Main Menu\" becomes Main%20Menu
// and a '%' becomes %25. The loop uses unsigned char so that bytes from 0x80 up are formatted as
// two digits, not as negative numbers.
std::string escapeReplayName(std::string_view name) {
    std::string out;
    for (unsigned char c : name) {
        if (c > ' ' && c < 0x7f && c != '%')
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    // An empty name still needs a word of its own.
    return out.empty() ? "%" : out;
}

// Undoes escapeReplayName and gives nothing for a broken escape. A lone \"%\" is the empty name
// and has to be tested first, as the loop would refuse it.
std::optional<std::string> unescapeReplayName(std::string_view text) {
    if (text == "%") return std::string();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two digits must follow the '%'. In \"a%2\" the sign is at 1 and the size is 3, so 1 + 2
        // >= 3 refuses it; \"a%20\" has size 4 and passes.
        if (i + 2 >= text.size()) return std::nullopt;
        unsigned value = 0;
        const char* first = text.data() + i + 1;
        auto [ptr, ec] = std::from_chars(first, first + 2, value, 16);
        // Catches a bad second digit: for \"%2G\" the conversion succeeds but stops after one
        // character.
        if (ec != std::errc() || ptr != first + 2) return std::nullopt;
        out += static_cast<char>(value);
        // Skips the two digits; the loop's own step then skips the '%'.
        i += 2;
    }
    return out;
}

// The parser takes these lines in any order, but the format line must be first and `start` last.
// The hash goes out unescaped because it is plain hex digits.
std::string formatReplayStart(const ReplayStart& s) {
    std::string out = fmt::format("superhero-replay {}\n", kReplayFormat);
    out += fmt::format("build {}\n", escapeReplayName(s.build));
    out += fmt::format("data {}\n", s.dataHash);
    out += fmt::format("seed {}\n", s.seed);
    out += fmt::format("scene {}\n", escapeReplayName(s.scene));
    out += fmt::format("frame-time {}\n", number(s.frameTime));
    out += fmt::format("screen {} {}\n", s.screenWidth, s.screenHeight);
    out += fmt::format("touch-screen {}\n", s.touchScreen ? 1 : 0);
    out += fmt::format("offline {}\n", s.offline ? 1 : 0);
    out += fmt::format("today {}\n", s.today.text());
    out += fmt::format("reported-frame-time {}\n", number(s.reportedFrameTime));
    // Left out when empty; the parser doesn't ask for this line, and run() then keeps the shipped
    // bindings.
    if (!s.bindings.empty()) out += fmt::format("bindings {}\n", escapeReplayName(s.bindings));
    for (const auto& [key, value] : s.prefs)
        out += fmt::format("pref {} {}\n", escapeReplayName(key), value);
    out += "start\n";
    return out;
}

// Ends with a newline, so the results can be appended one after another. The caller must pass
// entries in frame order, since the parser refuses a frame number that goes back.
std::string formatReplayEntry(const ReplayEntry& e) {
    std::string body;
    switch (e.kind) {
        case Kind::Device:
            body = formatDevice(e.event);
            break;
        case Kind::ScriptButton:
            body = fmt::format("button {} {}", escapeReplayName(e.name), e.down ? 1 : 0);
            break;
        case Kind::JoystickButton:
            body = fmt::format("kit-button {} {}", escapeReplayName(e.name), e.down ? 1 : 0);
            break;
        case Kind::ScriptAxis:
            body = fmt::format("axis {} {}", escapeReplayName(e.name), optionalValue(e.value));
            break;
        case Kind::JoystickAxis:
            // A stick has no \"-\" form, so a missing value is written as 0.
            body =
                fmt::format("stick {} {}", escapeReplayName(e.name), number(e.value.value_or(0)));
            break;
        case Kind::TouchAxis:
            body =
                fmt::format("touch-axis {} {}", escapeReplayName(e.name), optionalValue(e.value));
            break;
        case Kind::Press:
            body = "press " + escapeReplayName(e.name);
            break;
        case Kind::Scene:
            body = "scene " + escapeReplayName(e.name);
            break;
        case Kind::Pref:
            body = fmt::format("pref {} {}", escapeReplayName(e.name), e.number);
            break;
        case Kind::Today:
            body = "today " + e.date.text();
            break;
        case Kind::Place:
            body = fmt::format("place {} {}", escapeReplayName(e.name), escapeReplayName(e.other));
            break;
        case Kind::FrameTime:
            // The fallback keeps the line readable when no value is set: 0 would fall below the
            // smallest frame time the parser takes.
            body = "frame-time " + number(e.value.value_or(1.0 / 60.0));
            break;
        case Kind::ReportedFrameTime:
            body = "reported-frame-time " + number(e.value.value_or(0));
            break;
    }
    return fmt::format("{} {}\n", e.frame, body);
}

// Writes the frame count and the digest of the final state. The hero's floats widen to double
// without loss, so they read back as the same floats.
std::string formatReplayEnd(const ReplayEnd& end) {
    const StateDigest& d = end.digest;
    std::string out = fmt::format("end {}\n", end.frames);
    out += fmt::format("end-scene {}\n", escapeReplayName(d.scene));
    if (d.hero)
        out += fmt::format("end-hero {} {} {}\n", number((*d.hero)[0]), number((*d.hero)[1]),
                           number((*d.hero)[2]));
    else
        out += "end-hero none\n";
    out += fmt::format("end-prefs {} {}\n", d.prefCount, d.prefsHash);
    out += fmt::format("end-events {} {}\n", d.eventCount, d.eventsHash);
    return out;
}

// Reads line by line through the four parts. On failure `error` is set and the other fields hold
// whatever was read so far, so check the result before using it.
ParsedReplay parseReplay(std::string_view text) {
    ParsedReplay r;
    // The part only moves forward, so a start line found after `start` is taken for an entry and
    // refused.
    enum class Part { Magic, Start, Entries, End } part = Part::Magic;
    // Shared by the start and the end block, whose line names don't overlap. std::less<> allows a
    // lookup by string_view without building a string.
    std::map<std::string, bool, std::less<>> seen;
    int lineNo = 0;
    std::size_t at = 0;
    auto fail = [&](const std::string& why) {
        r.error = fmt::format("line {}: {}", lineNo, why);
        return r;
    };
    while (at < text.size()) {
        std::size_t stop = text.find('\n', at);
        // The last line may lack its newline; `at` then lands one past the end and the loop stops.
        if (stop == std::string_view::npos) stop = text.size();
        std::string_view line = text.substr(at, stop - at);
        at = stop + 1;
        ++lineNo;
        // Lets a file saved with Windows line ends through; the '\\r' would otherwise stick to the
        // last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto words = splitWords(line);
        // Blank lines are allowed and still counted, so error messages give the line an editor
        // shows.
        if (words.empty()) continue;
        const std::string_view head = words[0];
        switch (part) {
            case Part::Magic:
                if (head != "superhero-replay" || words.size() != 2)
                    return fail("this is not a superhero replay");
                // An unreadable number gives an empty optional, which compares unequal to the
                // format number, so it fails here as well.
                if (parseWhole<int>(words[1]) != kReplayFormat)
                    return fail(
                        fmt::format("replay format {} is not the format {} this build reads",
                                    engine::clipped(words[1], 20), kReplayFormat));
                part = Part::Start;
                break;
            case Part::Start: {
                if (head == "start") {
                    // `reported-frame-time`, `bindings` and `pref` are not demanded: a replay
                    // without them keeps the defaults of ReplayStart.
                    for (const char* key : {"build", "data", "seed", "scene", "frame-time",
                                            "screen", "touch-screen", "offline", "today"})
                        if (!seen.contains(key))
                            return fail(fmt::format("the start has no '{}' line", key));
                    part = Part::Entries;
                    break;
                }
                // Only `pref` may repeat, one line for each stored key.
                if (head != "pref") {
                    if (seen.contains(head))
                        return fail(fmt::format("'{}' is given twice", engine::clipped(head, 40)));
                    seen[std::string(head)] = true;
                }
                // Counts the line's name as well: `screen 1280 720` is 3 words. Checked here once,
                // so the branches below can index words[1] and words[2] freely.
                const std::size_t want = head == "screen" || head == "pref" ? 3 : 2;
                if (words.size() != want)
                    return fail(fmt::format("'{}' takes {} value{}", engine::clipped(head, 40),
                                            want - 1, want == 2 ? "" : "s"));
                ReplayStart& s = r.start;
                // Each branch stores its value only after a good parse or clears this flag, and
                // the one check at the bottom reports the failure.
                bool ok = true;
                if (head == "build") {
                    auto v = unescapeReplayName(words[1]);
                    ok = v.has_value();
                    if (ok) s.build = *v;
                } else if (head == "data") {
                    ok = isHash(words[1]);
                    s.dataHash = std::string(words[1]);
                } else if (head == "seed") {
                    auto v = parseWhole<std::uint64_t>(words[1]);
                    ok = v.has_value();
                    if (ok) s.seed = *v;
                } else if (head == "scene") {
                    auto v = unescapeReplayName(words[1]);
                    ok = v.has_value();
                    if (ok) s.scene = *v;
                } else if (head == "frame-time") {
                    auto v = parseNumber(words[1]);
                    // Decides the step of the whole run, so it is held to the range --fixed-dt
                    // allows.
                    ok = v && *v >= 1e-4 && *v <= 1;
                    if (ok) s.frameTime = *v;
                } else if (head == "screen") {
                    auto w = parseWhole<int>(words[1]);
                    auto h = parseWhole<int>(words[2]);
                    // Both sides must be above zero and at most 16384, because run() sets the
                    // device's resolution from them.
                    ok = w && h && *w > 0 && *h > 0 && *w <= 16384 && *h <= 16384;
                    if (ok) s.screenWidth = *w, s.screenHeight = *h;
                } else if (head == "touch-screen" || head == "offline") {
                    auto v = parseFlag(words[1]);
                    ok = v.has_value();
                    // The conditional picks which of the two fields is assigned.
                    if (ok) (head == "offline" ? s.offline : s.touchScreen) = *v;
                } else if (head == "today") {
                    auto v = engine::parseCalendarDate(words[1]);
                    ok = v.has_value();
                    if (ok) s.today = *v;
                } else if (head == "bindings") {
                    auto v = unescapeReplayName(words[1]);
                    ok = v.has_value();
                    if (ok) s.bindings = *v;
                } else if (head == "reported-frame-time") {
                    auto v = parseNumber(words[1]);
                    ok = v && *v >= 0 && *v <= 1;
                    if (ok) s.reportedFrameTime = *v;
                } else if (head == "pref") {
                    auto key = unescapeReplayName(words[1]);
                    auto v = parseWhole<std::int32_t>(words[2]);
                    ok = key && v;
                    // File order is kept, and a key given twice stays twice; run() sets them in
                    // this order.
                    if (ok) s.prefs.emplace_back(*key, *v);
                } else {
                    return fail(fmt::format("unknown start line '{}'", engine::clipped(head, 40)));
                }
                if (!ok) return fail(fmt::format("bad '{}' value", head));
                break;
            }
            case Part::Entries: {
                if (head == "end") {
                    auto n = words.size() == 2 ? parseWhole<std::int64_t>(words[1]) : std::nullopt;
                    if (!n || *n < 0) return fail("'end' takes the number of frames run");
                    // An entry may carry the frame number of the end itself: after `end 100` an
                    // entry at 100 is fine and one at 101 is not. Entries are in order, so testing
                    // the last one is enough.
                    if (!r.entries.empty() && r.entries.back().frame > *n)
                        return fail("an entry comes after the last frame");
                    r.end.frames = *n;
                    part = Part::End;
                    break;
                }
                auto frame = parseWhole<std::int64_t>(head);
                if (!frame || *frame < 0)
                    return fail(fmt::format("'{}' is neither a frame number nor 'end'",
                                            engine::clipped(head, 40)));
                // Equal numbers are fine: several inputs may belong to one frame and keep their
                // order in the file.
                if (!r.entries.empty() && r.entries.back().frame > *frame)
                    return fail("frames go backwards");
                // EntryReader reads the second word without checking that it exists.
                if (words.size() < 2) return fail("a frame number with nothing after it");
                ReplayEntry e;
                e.frame = *frame;
                if (std::string why = EntryReader(words).read(e); !why.empty()) return fail(why);
                r.entries.push_back(std::move(e));
                break;
            }
            case Part::End: {
                StateDigest& d = r.end.digest;
                // Marked as seen before its value is looked at, so `end-hero none` counts as given
                // too.
                if (seen.contains(head))
                    return fail(fmt::format("'{}' is given twice", engine::clipped(head, 40)));
                seen[std::string(head)] = true;
                if (head == "end-scene" && words.size() == 2) {
                    auto v = unescapeReplayName(words[1]);
                    if (!v) return fail("bad 'end-scene' value");
                    d.scene = *v;
                } else if (head == "end-hero") {
                    // Leaves the hero empty, which formatReplayEnd writes as `none`. The break
                    // leaves the switch, and reading goes on with the next line.
                    if (words.size() == 2 && words[1] == "none") break;
                    d.hero = parseHero(words);
                    if (!d.hero) return fail("'end-hero' takes three numbers or 'none'");
                } else if ((head == "end-prefs" || head == "end-events") && words.size() == 3) {
                    auto n = parseWhole<std::size_t>(words[1]);
                    // The count and the hash are checked together, so neither is stored from a bad
                    // line.
                    if (!n || !isHash(words[2])) return fail(fmt::format("bad '{}' value", head));
                    (head == "end-prefs" ? d.prefCount : d.eventCount) = *n;
                    (head == "end-prefs" ? d.prefsHash : d.eventsHash) = std::string(words[2]);
                } else {
                    // A known name with the wrong number of words ends up here too, except
                    // `end-hero`, which has its own message.
                    return fail(
                        fmt::format("unexpected '{}' after the end", engine::clipped(head, 40)));
                }
                break;
            }
        }
    }
    ++lineNo;
    if (part == Part::Magic) return fail("the file is empty");
    if (part == Part::Start) return fail("the file ends before its 'start' line");
    if (part == Part::Entries)
        return fail("the file ends before its 'end' line (the recording was cut short)");
    // All four lines are required, in any order; otherwise a missing one would be compared as if
    // it were a recorded default.
    for (const char* key : {"end-scene", "end-hero", "end-prefs", "end-events"})
        if (!seen.contains(key)) return fail(fmt::format("the end has no '{}' line", key));
    return r;
}

}  // namespace app
