/*
 * Holds the default input bindings, changes them by name, and converts them to and from JSON
 * settings files. Loading parses the text under size limits, then builds each section from the
 * file's entries laid over a fallback set, so a mistake costs as little as possible: a touch
 * field, an axis or button entry, a section, or, when the text cannot be parsed, the whole file.
 * Problems are collected as messages in the result and do not stop the load. Saving writes the
 * same layout through a temporary file.
 */
#include "engine/input/bindings.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/bounded_json.h"
#include "engine/core/log.h"

namespace engine::input {
namespace {

using Json = nlohmann::ordered_json;

// A settings file is a few kilobytes: these bounds keep a hostile one quick to refuse.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
constexpr std::size_t kMaxKeys = 20000;
// Checked for each section on its own, so axes and buttons may hold 512 entries each, while
// kMaxKeys is handed to the parser for the whole text.
constexpr std::size_t kMaxEntries = 512;
constexpr std::size_t kMaxNames = 32;

// Gravity, sensitivity, dead zone and snap are not set here and keep the values an AxisBinding
// starts with.
AxisBinding keyAxis(std::string name, std::vector<Key> neg, std::vector<Key> pos, GamepadAxis pad,
                    bool invert) {
    AxisBinding a;
    a.name = std::move(name);
    a.negative = std::move(neg);
    a.positive = std::move(pos);
    a.gamepadAxis = pad;
    a.invert = invert;
    return a;
}

// Unlike keyAxis, this sets the response fields itself, with no gravity, dead zone or snap, and
// leaves the key lists and the gamepad axis as a new AxisBinding has them.
AxisBinding mouseAxis(std::string name, MouseAxis axis) {
    AxisBinding a;
    a.name = std::move(name);
    a.mouseAxis = axis;
    a.sensitivity = 0.1f;
    a.gravity = 0;
    a.deadZone = 0;
    a.snap = false;
    return a;
}

ButtonBinding button(std::string name, std::vector<Key> keys, std::vector<MouseButton> mouse,
                     std::vector<GamepadButton> pad) {
    // The values are matched to members by position, so they must stay in the order in which
    // ButtonBinding declares them.
    return ButtonBinding{std::move(name), std::move(keys), std::move(mouse), std::move(pad)};
}

// The names are also the keys of the settings file. When these bindings are the fallback,
// readSection finds an entry's default by exact name, so renaming one here cuts it off from files
// already saved: the old entry loads without a default and the new name is added beside it.
Bindings makeDefaults() {
    Bindings b;
    b.axes = {
        keyAxis("Horizontal", {Key::A, Key::Left}, {Key::D, Key::Right}, GamepadAxis::LeftX, false),
        // Sticks report +Y downwards; pushing forward should read positive.
        keyAxis("Vertical", {Key::S, Key::Down}, {Key::W, Key::Up}, GamepadAxis::LeftY, true),
        mouseAxis("Mouse X", MouseAxis::X),
        mouseAxis("Mouse Y", MouseAxis::Y),
        mouseAxis("Mouse ScrollWheel", MouseAxis::Wheel),
    };
    using MB = MouseButton;
    using GB = GamepadButton;
    b.buttons = {
        button("Jump", {Key::Space}, {}, {GB::A}),
        button("Fire1", {Key::LeftControl}, {MB::Left}, {}),
        button("Fire2", {Key::LeftAlt}, {MB::Right}, {}),
        button("Fire3", {}, {MB::Middle}, {}),
        button("Submit", {Key::Enter}, {}, {GB::Start}),
        button("Cancel", {Key::Escape}, {}, {GB::Back}),
        // The on-screen controls' buttons, so that they can be played from a keyboard too.
        button("Sprint", {Key::LeftShift}, {}, {GB::LeftStick}),
        button("Roll", {Key::R}, {}, {GB::B}),
        button("Dock", {Key::E}, {}, {GB::RightShoulder}),
        button("Punch", {Key::F}, {}, {GB::X}),
        button("Kick", {Key::G}, {}, {GB::Y}),
        button("Hose", {Key::H}, {}, {GB::LeftShoulder}),
        button("Fly", {Key::Q}, {}, {GB::DPadUp}),
    };
    return b;
}

// ---- writing ----

// Settings are typed by people: store the short decimal they would type, not the float's
// full binary expansion.
double tidy(float v) {
    // Rounds to six decimals in double: 0.1f is about 0.1000000015 as a double, which scales and
    // rounds to 100000 and comes back as 0.1. Magnitudes below 0.0000005 become 0.
    return std::round(static_cast<double>(v) * 1e6) / 1e6;
}

// Objects one field per line, lists of names on one line: easy to read and to edit.
void writePretty(const Json& j, std::string& out, int depth) {
    // An empty object goes to the last branch instead, where dump() writes it as {}.
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        std::size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            out.append(static_cast<std::size_t>(depth + 1) * 2, ' ');
            // Dumping the key as a JSON string adds the quotes and escapes characters that would
            // otherwise end the string early.
            out += Json(it.key()).dump();
            out += ": ";
            writePretty(it.value(), out, depth + 1);
            // JSON allows no comma after the last field, so the position is compared with the
            // size.
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += "}";
    } else if (j.is_array()) {
        out += "[";
        std::size_t i = 0;
        for (const Json& item : j) {
            if (i++) out += ", ";
            writePretty(item, out, depth + 1);
        }
        out += "]";
    } else {
        out += j.dump();
    }
}

template <class E, class NameFn>
Json nameList(const std::vector<E>& values, NameFn nameOf) {
    // Created as an array so that an empty list is written as [] and not as null, which readNames
    // would refuse.
    Json list = Json::array();
    for (E v : values)
        list.push_back(std::string(nameOf(v)));
    return list;
}

Json axisToJson(const AxisBinding& a) {
    Json j = Json::object();
    // An axis a player left without keys or a stick says so, or loading would give the
    // defaults back.
    if (!a.negative.empty() || !a.positive.empty() || !a.mouseAxis) {
        // Both directions are written even if only one has keys, because a field left out would
        // take its keys from the fallback on loading.
        j["negative"] = nameList(a.negative, keyName);
        j["positive"] = nameList(a.positive, keyName);
    }
    if (a.gamepadAxis)
        j["gamepadAxis"] = std::string(gamepadAxisName(*a.gamepadAxis));
    else if (!a.mouseAxis)
        j["gamepadAxis"] = nullptr;
    if (a.mouseAxis) j["mouse"] = std::string(mouseAxisName(*a.mouseAxis));
    j["invert"] = a.invert;
    j["gravity"] = tidy(a.gravity);
    j["sensitivity"] = tidy(a.sensitivity);
    j["deadZone"] = tidy(a.deadZone);
    j["snap"] = a.snap;
    return j;
}

Json buttonToJson(const ButtonBinding& b) {
    Json j = Json::object();
    // All three lists are written even when empty: readButton leaves a missing field at its
    // default, so an emptied list has to appear as [].
    j["keys"] = nameList(b.keys, keyName);
    j["mouse"] = nameList(b.mouseButtons, mouseButtonName);
    j["gamepad"] = nameList(b.gamepadButtons, gamepadButtonName);
    return j;
}

// ---- reading ----

// A list of names, or a single name for convenience. Returns an error text or nothing.
template <class E, class ParseFn>
std::optional<std::string> readNames(const Json& j, std::string_view field, std::string_view what,
                                     ParseFn parse, std::vector<E>& out) {
    // The names replace the default list and are not added to it, so [] unbinds the field. On an
    // error `out` may be left partly filled, and the caller must then discard the entry, as
    // readSection does.
    out.clear();
    auto readOne = [&](const Json& item) -> std::optional<std::string> {
        if (!item.is_string()) return fmt::format("\"{}\" must hold {} names", field, what);
        const auto& text = item.get_ref<const std::string&>();
        auto v = parse(text);
        // The text comes from the file and may be long, so only a clipped form goes into the
        // message.
        if (!v) return fmt::format("unknown {} \"{}\" in \"{}\"", what, clipped(text, 40), field);
        out.push_back(*v);
        return std::nullopt;
    };
    if (j.is_string()) return readOne(j);
    if (!j.is_array()) return fmt::format("\"{}\" must be a list of {} names", field, what);
    // A list of 32 names passes and one of 33 is refused before any name is looked up.
    if (j.size() > kMaxNames)
        return fmt::format("\"{}\" lists more than {} {} names", field, kMaxNames, what);
    for (const Json& item : j)
        if (auto err = readOne(item)) return err;
    return std::nullopt;
}

std::optional<std::string> readNumber(const Json& j, std::string_view field, float& out, float lo,
                                      float hi) {
    if (!j.is_number()) return fmt::format("\"{}\" must be a number", field);
    const double v = j.get<double>();
    // The range is checked in double, before narrowing, so a value too large for a float is
    // refused and not converted. Both ends are allowed: a typed 0.99 passes a limit of 0.99f,
    // which is slightly above it.
    if (!std::isfinite(v) || v < lo || v > hi)
        return fmt::format("\"{}\" must lie between {} and {}", field, lo, hi);
    // Written only after every check has passed, so a refused number leaves the previous value in
    // place.
    out = static_cast<float>(v);
    return std::nullopt;
}

std::optional<std::string> readBool(const Json& j, std::string_view field, bool& out) {
    if (!j.is_boolean()) return fmt::format("\"{}\" must be true or false", field);
    out = j.get<bool>();
    return std::nullopt;
}

constexpr float kMaxRate = 1000.0f;

// Fills `a` from `j`. Unknown fields are reported in `notes` but spoil nothing.
std::optional<std::string> readAxis(const Json& j, AxisBinding& a,
                                    std::vector<std::string>& notes) {
    if (!j.is_object()) return std::string("must be an object");
    // Walks the fields that are present and leaves the others untouched, which is how defaults
    // already in `a` survive. The first bad field ends the walk with `a` half changed, so the
    // caller must not use it after an error.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& field = it.key();
        const Json& v = it.value();
        std::optional<std::string> err;
        if (field == "negative") {
            err = readNames(v, field, "key", keyFromName, a.negative);
        } else if (field == "positive") {
            err = readNames(v, field, "key", keyFromName, a.positive);
        } else if (field == "gamepadAxis") {
            if (v.is_null()) {
                // Null takes the stick away, whereas leaving the field out keeps the one already
                // in `a`.
                a.gamepadAxis.reset();
            } else if (!v.is_string()) {
                err = "\"gamepadAxis\" must be a gamepad axis name";
            } else if (!(a.gamepadAxis = gamepadAxisFromName(v.get<std::string>()))) {
                err = fmt::format("unknown gamepad axis \"{}\"", clipped(v.get<std::string>(), 40));
            }
        } else if (field == "mouse") {
            if (v.is_null()) {
                // As with the stick, null clears the mouse axis and an absent field keeps it.
                a.mouseAxis.reset();
            } else if (!v.is_string()) {
                err = "\"mouse\" must be X, Y or Wheel";
            } else if (!(a.mouseAxis = mouseAxisFromName(v.get<std::string>()))) {
                err = fmt::format("unknown mouse axis \"{}\"", clipped(v.get<std::string>(), 40));
            }
        } else if (field == "invert") {
            err = readBool(v, field, a.invert);
        } else if (field == "snap") {
            err = readBool(v, field, a.snap);
        } else if (field == "gravity") {
            err = readNumber(v, field, a.gravity, 0, kMaxRate);
        } else if (field == "sensitivity") {
            // Sensitivity alone among these numbers may be negative; gravity and the dead zone
            // start at 0.
            err = readNumber(v, field, a.sensitivity, -kMaxRate, kMaxRate);
        } else if (field == "deadZone") {
            err = readNumber(v, field, a.deadZone, 0, 0.99f);
        } else {
            notes.push_back(fmt::format("unknown field \"{}\" ignored", clipped(field, 40)));
        }
        if (err) return err;
    }
    return std::nullopt;
}

std::optional<std::string> readButton(const Json& j, ButtonBinding& b,
                                      std::vector<std::string>& notes) {
    // Same contract as readAxis: present fields replace whole lists, absent ones stay, and an
    // error means that `b` must be thrown away.
    if (!j.is_object()) return std::string("must be an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& field = it.key();
        const Json& v = it.value();
        std::optional<std::string> err;
        if (field == "keys")
            err = readNames(v, field, "key", keyFromName, b.keys);
        else if (field == "mouse")
            err = readNames(v, field, "mouse button", mouseButtonFromName, b.mouseButtons);
        else if (field == "gamepad")
            err = readNames(v, field, "gamepad button", gamepadButtonFromName, b.gamepadButtons);
        else
            notes.push_back(fmt::format("unknown field \"{}\" ignored", clipped(field, 40)));
        if (err) return err;
    }
    return std::nullopt;
}

// Reads one section ("axes" or "buttons") entry by entry.
template <class B, class ReadFn, class FindFn>
void readSection(const Json& root, std::string_view section, std::string_view source,
                 const std::vector<B>& fallbackList, FindFn findFallback, ReadFn read,
                 std::vector<B>& out, std::vector<std::string>& errors) {
    // Cleared before the fallback is read, so `out` must not be the same vector as `fallbackList`.
    out.clear();
    auto it = root.find(std::string(section));
    if (it == root.end()) {
        // A missing section is no error: the fallback is used without a message.
        out = fallbackList;
        return;
    }
    if (!it->is_object()) {
        errors.push_back(
            fmt::format("{}: \"{}\" must be an object of named entries; using the "
                        "default {}",
                        source, section, section));
        out = fallbackList;
        return;
    }
    if (it->size() > kMaxEntries) {
        errors.push_back(fmt::format("{}: \"{}\" has more than {} entries; using the default {}",
                                     source, section, kMaxEntries, section));
        out = fallbackList;
        return;
    }
    for (auto e = it->begin(); e != it->end(); ++e) {
        const std::string& name = e.key();
        const std::string shownName = clipped(name, 40);
        // Points into `fallbackList`, which stays unchanged here, so the pointer remains valid
        // while `out` grows.
        const B* fallback = findFallback(name);
        // Fields the file leaves out keep their default values.
        B entry = fallback ? *fallback : B{};
        // Needed for a name without a default, since the entry then starts as an empty B.
        entry.name = name;
        std::vector<std::string> notes;
        // Works on a copy of the default. If the file gives only "keys" for "Jump", the gamepad
        // button A is kept; if one field is bad, the whole copy is dropped and the untouched
        // default is used.
        auto err = read(e.value(), entry, notes);
        for (const std::string& note : notes)
            errors.push_back(fmt::format("{}: {}.\"{}\": {}", source, section, shownName, note));
        if (!err) {
            out.push_back(std::move(entry));
        } else if (fallback) {
            errors.push_back(fmt::format("{}: {}.\"{}\": {}; using the default for this entry",
                                         source, section, shownName, *err));
            out.push_back(*fallback);
        } else {
            errors.push_back(fmt::format("{}: {}.\"{}\": {}; entry dropped (it has no default)",
                                         source, section, shownName, *err));
        }
    }
    // Entries the file does not mention keep their defaults.
    for (const B& f : fallbackList) {
        // Compares by name against what has been gathered so far. The result therefore holds the
        // file's entries in file order, followed by the missing defaults in their own order.
        bool present = false;
        for (const B& o : out)
            present = present || o.name == f.name;
        if (!present) out.push_back(f);
    }
}

void readTouch(const Json& root, std::string_view source, const TouchSettings& fallback,
               TouchSettings& out, std::vector<std::string>& errors) {
    // Starts from the fallback, so a missing section, a section of the wrong type or a missing
    // field leaves its values standing.
    out = fallback;
    auto it = root.find("touch");
    if (it == root.end()) return;
    if (!it->is_object()) {
        errors.push_back(fmt::format(
            "{}: \"touch\" must be an object; using the default touch settings", source));
        return;
    }
    for (auto f = it->begin(); f != it->end(); ++f) {
        std::optional<std::string> err;
        if (f.key() == "joystickDeadZone") {
            // Each touch field stands alone: a bad joystickDeadZone is reported and falls back,
            // while a good padSensitivity beside it is still taken. An axis entry, by contrast, is
            // lost as a whole.
            err = readNumber(f.value(), f.key(), out.joystickDeadZone, 0, 0.99f);
            if (err) out.joystickDeadZone = fallback.joystickDeadZone;
        } else if (f.key() == "padSensitivity") {
            err = readNumber(f.value(), f.key(), out.padSensitivity, -kMaxRate, kMaxRate);
            if (err) out.padSensitivity = fallback.padSensitivity;
        } else {
            errors.push_back(fmt::format("{}: touch: unknown field \"{}\" ignored", source,
                                         clipped(f.key(), 40)));
        }
        if (err)
            errors.push_back(
                fmt::format("{}: touch: {}; using the default for this entry", source, *err));
    }
}

template <class B>
const B* findByName(const std::vector<B>& list, std::string_view name) {
    // The first match wins if a name occurs twice.
    for (const B& b : list)
        if (b.name == name) return &b;
    return nullptr;
}

void putFirst(std::vector<Key>& keys, Key key) {
    // Removing the key first keeps it from appearing twice: putting R before {Space, R} gives {R,
    // Space}. The other keys stay bound, in their old order.
    std::erase(keys, key);
    keys.insert(keys.begin(), key);
}

}  // namespace

const Bindings& Bindings::defaults() {
    // Built on the first call and shared from then on; C++ makes this initialisation happen once
    // even if threads race to it.
    static const Bindings kDefaults = makeDefaults();
    return kDefaults;
}

const AxisBinding* Bindings::axis(std::string_view name) const {
    return findByName(axes, name);
}
AxisBinding* Bindings::axis(std::string_view name) {
    // The cast only takes off the const that findByName adds, because `axes` is not const in this
    // overload. The pointer is good until the vector is resized or replaced.
    return const_cast<AxisBinding*>(findByName(axes, name));
}
const ButtonBinding* Bindings::button(std::string_view name) const {
    return findByName(buttons, name);
}
ButtonBinding* Bindings::button(std::string_view name) {
    return const_cast<ButtonBinding*>(findByName(buttons, name));
}

bool Bindings::rebind(std::string_view action, Key key, std::string* error) {
    // Buttons are tried first with the full text, so a button whose name ends in + or - is found
    // before the text is read as an axis direction.
    if (ButtonBinding* b = button(action)) {
        putFirst(b->keys, key);
        return true;
    }
    // The last character picks the direction and the rest is the axis name: "Horizontal+" changes
    // the positive keys of "Horizontal". The check for empty text must come first, since back()
    // needs at least one character.
    if (!action.empty() && (action.back() == '+' || action.back() == '-')) {
        if (AxisBinding* a = axis(action.substr(0, action.size() - 1))) {
            // Binding D to "Horizontal-" with the defaults gives negative {D, A, Left} and
            // positive {Right}. Only this axis is changed; a button that uses the same key keeps
            // it.
            putFirst(action.back() == '+' ? a->positive : a->negative, key);
            // A key drives one direction of an axis only.
            std::erase(action.back() == '+' ? a->negative : a->positive, key);
            return true;
        }
    }
    // Reached when neither a button nor an axis with a direction matched; nothing has been
    // changed, and a caller that passes no `error` learns it from the return value alone.
    if (error)
        *error = fmt::format(
            "no button \"{}\" to rebind (axes take a direction, as in \"Horizontal+\")", action);
    return false;
}

std::string Bindings::toJson() const {
    // The ordered JSON type keeps insertion order, so the file lists its sections, axes and
    // buttons in the order in which they are added here.
    Json root = Json::object();
    root["version"] = 1;
    Json axesJson = Json::object();
    for (const AxisBinding& a : axes)
        axesJson[a.name] = axisToJson(a);
    root["axes"] = std::move(axesJson);
    Json buttonsJson = Json::object();
    for (const ButtonBinding& b : buttons)
        buttonsJson[b.name] = buttonToJson(b);
    root["buttons"] = std::move(buttonsJson);
    Json touchJson = Json::object();
    touchJson["joystickDeadZone"] = tidy(touch.joystickDeadZone);
    touchJson["padSensitivity"] = tidy(touch.padSensitivity);
    root["touch"] = std::move(touchJson);
    std::string out;
    writePretty(root, out, 0);
    out += "\n";
    return out;
}

Bindings::LoadResult Bindings::fromJson(std::string_view text, std::string_view sourceName,
                                        const Bindings& fallback) {
    LoadResult result;
    // Set before parsing: it tells that there was text to read, not that the text was valid. The
    // failure path of loadFile does not set it.
    result.fileRead = true;
    std::string error;
    // Text over the size limit is never parsed. It becomes a discarded value with no error text,
    // which is how the branch below knows to say "too large".
    Json root = text.size() > kMaxFileBytes
                    ? Json(Json::value_t::discarded)
                    : json::parseBounded<Json>(text, error, {json::kMaxDepth, kMaxKeys});
    if (root.is_discarded()) {
        if (error.empty()) error = "too large";
        result.errors.push_back(
            fmt::format("{}: not valid JSON ({}); using the default bindings", sourceName, error));
        // Without a usable root the fallback is taken whole, so the caller gets working bindings
        // along with the message.
        result.bindings = fallback;
        return result;
    }
    if (!root.is_object()) {
        result.errors.push_back(fmt::format(
            "{}: the top level must be an object; using the default bindings", sourceName));
        result.bindings = fallback;
        return result;
    }
    // Each section is read on its own, so a broken "axes" does not stop "buttons" or "touch" from
    // loading.
    readSection(
        root, "axes", sourceName, fallback.axes,
        [&](std::string_view n) { return fallback.axis(n); }, readAxis, result.bindings.axes,
        result.errors);
    readSection(
        root, "buttons", sourceName, fallback.buttons,
        [&](std::string_view n) { return fallback.button(n); }, readButton, result.bindings.buttons,
        result.errors);
    readTouch(root, sourceName, fallback.touch, result.bindings.touch, result.errors);
    // Unknown sections are only reported. "version" is in the list because toJson writes it, and a
    // saved file should load without a message.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "axes" && it.key() != "buttons" && it.key() != "touch" &&
            it.key() != "version")
            result.errors.push_back(fmt::format("{}: unknown section \"{}\" ignored", sourceName,
                                                clipped(it.key(), 40)));
    return result;
}

Bindings::LoadResult Bindings::loadFile(const std::filesystem::path& path,
                                        const Bindings& fallback) {
    std::string text, error;
    // The size limit is passed on here too, and a file that cannot be read gives the fallback and
    // a message, like bad JSON does.
    if (!json::readTextFile(path, text, error, kMaxFileBytes)) {
        LoadResult result;
        result.bindings = fallback;
        result.errors.push_back(
            fmt::format("{}: {}; using the default bindings", path.string(), error));
        return result;
    }
    return fromJson(text, path.string(), fallback);
}

bool Bindings::saveFile(const std::filesystem::path& path, std::string* error) const {
    std::error_code ec;
    // A failure here is not reported at once; if the folder is still missing, opening the
    // temporary file fails and the check after writing catches it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    // Appended to the full name, so the temporary file sits in the same folder as the target and
    // the rename need not cross file systems.
    temp += ".tmp";
    {
        // Written beside the old file, which stays intact if writing fails. The enclosing block
        // closes the stream before the rename. Binary mode keeps line ends as "\n" on Windows too.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << toJson();
        // Pushes the buffered text out before the stream is tested; otherwise a full disk might
        // show only on closing, after the check.
        out.flush();
        if (!out) {
            if (error) *error = fmt::format("{}: cannot be written", temp.string());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // Replaces an existing file of that name, and this is the first moment at which the old
    // settings are touched.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        if (error) *error = fmt::format("{}: cannot be replaced ({})", path.string(), ec.message());
        // Reuses `ec`, so the message has to be built from it before this call.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine::input
