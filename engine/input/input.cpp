/*
 * Turns device events and script writes into a state that stays fixed for a whole frame. Events
 * land at once in raw state (button edges, raw axes, touch records, pending wheel), and `sample`
 * then publishes them. Keys, mouse buttons and pad go first, because the named buttons and axes
 * computed last read those sampled values. Named entries refer to `mBindings` by index, so new
 * bindings have to pass through `setBindings`, which rebuilds the entries. Queries read what the
 * last sample left, so an event or script write shows up only after the next one.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace engine::input {
namespace {

// Picks the value farther from zero and keeps its sign. On a tie `a` wins, so argument order
// matters: largest(-0.5, 0.5) is -0.5.
float largest(float a, float b) {
    return std::abs(b) > std::abs(a) ? b : a;
}

// Moves by at most rate * dt and lands exactly on the target instead of overshooting. At rate 3
// and dt 0.1 the step is 0.3, so going from 0 to 1 gives 0.3, 0.6, 0.9, then 1.
float moveToward(float current, float target, float rate, float dt) {
    if (rate <= 0) return target;
    const float step = rate * dt;
    if (std::abs(target - current) <= step) return target;
    return current + (target > current ? step : -step);
}

// Rescales what lies beyond the dead zone so that output starts from 0 at its edge rather than
// jumping. With dead 0.19, an input of 0.595 gives 0.405 / 0.81 = 0.5. Stick values are clamped to
// -1..1 on arrival, so a dead zone of 1 or more returns 0 before the division can meet a zero
// divisor.
float applyDeadZone(float v, float dead) {
    const float m = std::abs(v);
    if (m <= dead) return 0;
    const float scaled = std::min(1.0f, (m - dead) / (1.0f - dead));
    return v < 0 ? -scaled : scaled;
}

// Returns the first match, or null. The pointer goes into the vector, so it is good only until the
// vector grows or is rebuilt.
template <class Named>
Named* findNamed(std::vector<Named>& list, std::string_view name) {
    for (Named& n : list)
        if (n.name == name) return &n;
    return nullptr;
}

}  // namespace

// Without a world there is no log, so warnings are dropped; frames are advanced by calling
// `sample` directly.
Input::Input() {
    setBindings(Bindings::defaults());
}

Input::Input(World& world) : mWorld(&world) {
    setBindings(Bindings::defaults());
}

Input::~Input() = default;

// ---- sources ----

void Input::feedDeviceEvent(const InputEvent& e) {
    if (!mDevicesMuted) feedEvent(e);
}

void Input::feedEvent(const InputEvent& e) {
    using T = InputEvent::Type;
    // The tap hears the event before any state changes, including events whose key or button is
    // out of range and is ignored below.
    if (mTap) mTap->deviceEvent(e);
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp:
            if (static_cast<int>(e.key) < kKeyCount)
                mKeys[static_cast<int>(e.key)].set(e.type == T::KeyDown);
            if (e.type == T::KeyDown) ++mDeviceUses;
            break;
        case T::MouseMove:
            mMouseRaw = e.position;
            mMouseHeard = true;
            break;
        case T::MouseButtonDown:
        case T::MouseButtonUp:
            mMouseRaw = e.position;
            mMouseHeard = true;
            if (static_cast<int>(e.mouseButton) < kMouseButtonCount)
                mMouseButtons[static_cast<int>(e.mouseButton)].set(e.type == T::MouseButtonDown);
            break;
        case T::MouseWheel:
            // Wheel motion adds up until the next sample, so several notches within one frame all
            // count.
            mWheelPending += e.wheel;
            break;
        case T::TouchDown: {
            ++mTouchUses;
            // A down for a finger that is already live only moves it; a second record would report
            // the same finger twice.
            if (TouchRecord* live = liveTouch(e.touchId)) {
                live->position = e.position;
                break;
            }
            TouchRecord r;
            r.id = e.touchId;
            r.position = e.position;
            r.reported = e.position;
            mTouchRecords.push_back(r);
            break;
        }
        case T::TouchMove:
            if (TouchRecord* live = liveTouch(e.touchId)) live->position = e.position;
            break;
        case T::TouchUp:
        case T::TouchCancel:
            // An up carries the final position, while a cancel keeps the last one known. The
            // record stays in the list so that `sampleTouches` can still report the end.
            if (TouchRecord* live = liveTouch(e.touchId)) {
                if (e.type == T::TouchUp) live->position = e.position;
                live->ended = true;
                live->canceled = e.type == T::TouchCancel;
            }
            break;
        case T::GamepadAxis:
            if (static_cast<int>(e.gamepadAxis) < kGamepadAxisCount) {
                // The previous raw value is needed to count a push once: 0.2 to 0.7 adds a use,
                // 0.7 to 0.9 does not.
                float& raw = mPadAxesRaw[static_cast<int>(e.gamepadAxis)];
                const float v = std::clamp(e.value, -1.0f, 1.0f);
                // A stick pushed past half way is the player at the pad, not its drift.
                if (std::abs(v) > 0.5f && std::abs(raw) <= 0.5f) ++mDeviceUses;
                raw = v;
            }
            break;
        case T::GamepadButtonDown:
        case T::GamepadButtonUp:
            if (static_cast<int>(e.gamepadButton) < kGamepadButtonCount)
                mPadButtons[static_cast<int>(e.gamepadButton)].set(e.type == T::GamepadButtonDown);
            if (e.type == T::GamepadButtonDown) ++mDeviceUses;
            break;
        case T::Focus:
            // Keys let go while the window is away never send their up event.
            if (!e.focused) releaseEverything();
            if (!e.focused) mMouseKnown = mMouseHeard = false;
            mFocused = e.focused;
            break;
    }
}

// Buttons are let go through ordinary up edges, so game code sees the release in later samples.
// Touches end as canceled, and one not yet reported still gets its Began first. Script-held
// buttons and pinned axes are left alone.
void Input::releaseEverything() {
    for (ButtonState& k : mKeys)
        k.reset();
    for (ButtonState& b : mMouseButtons)
        b.reset();
    for (ButtonState& b : mPadButtons)
        b.reset();
    for (float& a : mPadAxesRaw)
        a = 0;
    for (TouchRecord& r : mTouchRecords) {
        r.ended = true;
        r.canceled = true;
    }
}

// Skips ended records, because a finger that comes down again may reuse an id whose earlier touch
// has not been fully reported.
Input::TouchRecord* Input::liveTouch(std::int64_t id) {
    for (TouchRecord& r : mTouchRecords)
        if (r.id == id && !r.ended) return &r;
    return nullptr;
}

void Input::sampleInput(World& world) {
    // A second sample in the same world frame would consume another pending edge and wipe the
    // pressed and released flags before everyone had read them.
    if (world.time().frameCount == mWorldFrame) return;
    mWorldFrame = world.time().frameCount;
    sample(world.time().unscaledDeltaTime);
}

void Input::sample(float realSeconds) {
    ++mFrame;
    for (ButtonState& k : mKeys)
        k.sample();
    for (ButtonState& b : mMouseButtons)
        b.sample();
    for (ButtonState& b : mPadButtons)
        b.sample();
    for (int i = 0; i < kGamepadAxisCount; ++i)
        mPadAxes[i] = mPadAxesRaw[i];

    // Where the pointer first shows up (or comes back after the window was away) it has not
    // moved: a delta from the last known place would swing the camera round at once.
    if (mMouseHeard && !mMouseKnown) mMousePosition = mMouseRaw;
    mMouseKnown = mMouseKnown || mMouseHeard;
    // All moves since the last sample collapse into one delta: from x 100 to 130 and back to 120
    // reads as 20.
    mMouseDelta = mMouseRaw - mMousePosition;
    mMousePosition = mMouseRaw;
    mWheel = mWheelPending;
    mWheelPending = 0;

    sampleTouches();

    // A named button is held while the script or at least one bound control holds it. Edges come
    // from that combined state, so pressing a second bound key while the first is down gives no
    // new press, and the release comes only when the last one is let go.
    for (NamedButton& b : mButtons) {
        b.script.sample();
        bool held = b.script.held();
        if (b.binding >= 0) {
            const ButtonBinding& binding = mBindings.buttons[static_cast<std::size_t>(b.binding)];
            for (Key k : binding.keys)
                held = held || keyHeld(k);
            for (MouseButton m : binding.mouseButtons)
                held = held || mouseHeld(m);
            for (GamepadButton g : binding.gamepadButtons)
                held = held || gamepadHeld(g);
        }
        b.edges.update(held);
    }
    // A negative step would make `moveToward` walk away from its target.
    const float dt = std::max(0.0f, realSeconds);
    for (NamedAxis& a : mAxes)
        sampleAxis(a, dt);
}

// Gives each touch at least two reports, Began and then Ended or Canceled, even if the finger came
// and went within one frame. For down, up, down with the same id in one frame, the samples report
// Began, Ended, then Began for the second finger. As a result an id appears at most once in
// `mTouches`.
void Input::sampleTouches() {
    // Touches reported as over last frame are gone now.
    std::erase_if(mTouchRecords, [](const TouchRecord& r) { return r.finished; });
    mTouches.clear();
    for (std::size_t i = 0; i < mTouchRecords.size(); ++i) {
        TouchRecord& r = mTouchRecords[i];
        Touch t;
        t.id = r.id;
        if (!r.began) {
            // A new finger with the id of one still ending waits for that one to go.
            bool olderWithSameId = false;
            for (std::size_t j = 0; j < i; ++j)
                olderWithSameId = olderWithSameId || mTouchRecords[j].id == r.id;
            if (olderWithSameId) continue;
            r.began = true;
            t.phase = TouchPhase::Began;
            // Motion before the first report is folded into the starting position: down at x 10
            // and moved to 14 begins at 14 with no delta.
            r.reported = r.position;
        } else if (r.ended) {
            t.phase = r.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            t.delta = r.position - r.reported;
            r.reported = r.position;
            // The record is kept until the next sample erases it, which also holds back a newer
            // touch with the same id for this frame.
            r.finished = true;
        } else {
            t.delta = r.position - r.reported;
            t.phase =
                (t.delta.x != 0 || t.delta.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
            r.reported = r.position;
        }
        t.position = r.reported;
        mTouches.push_back(t);
    }
}

void Input::sampleAxis(NamedAxis& a, float dt) {
    // A pinned value skips dead zone, inversion and smoothing. Zeroing `keyValue` makes keys ramp
    // up from 0 once the pin is cleared.
    if (a.scripted) {
        a.value = a.raw = *a.scripted;
        a.keyValue = 0;
        return;
    }
    if (a.binding < 0) {
        a.value = a.raw = 0;
        return;
    }
    const AxisBinding& b = mBindings.axes[static_cast<std::size_t>(a.binding)];
    bool pos = false;
    bool neg = false;
    for (Key k : b.positive)
        pos = pos || keyHeld(k);
    for (Key k : b.negative)
        neg = neg || keyHeld(k);
    // Opposite keys held together cancel to 0, so the axis then falls back at the `gravity` rate.
    const float target = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    if (target != 0) {
        // With `keyValue` at 0.9, a reversal at sensitivity 3 and dt 0.1 gives -0.3 with snap and
        // 0.6 without.
        if (b.snap && a.keyValue * target < 0) a.keyValue = 0;
        a.keyValue = moveToward(a.keyValue, target, b.sensitivity, dt);
    } else {
        a.keyValue = moveToward(a.keyValue, 0, b.gravity, dt);
    }
    float device = 0;
    if (b.gamepadAxis) device = applyDeadZone(gamepadAxis(*b.gamepadAxis), b.deadZone);
    if (b.mouseAxis) {
        float m = 0;
        switch (*b.mouseAxis) {
            case MouseAxis::X:
                m = mMouseDelta.x;
                break;
            case MouseAxis::Y:
                m = mMouseDelta.y;
                break;
            case MouseAxis::Wheel:
                m = mWheel;
                break;
            case MouseAxis::Count:
                break;
        }
        // Mouse motion is already a per-frame amount, so it is not multiplied by dt, and the
        // result may go beyond -1..1.
        device = largest(device, m * b.sensitivity);
    }
    if (b.invert) device = -device;
    a.value = largest(a.keyValue, device);
    // Differs from `value` only in the keys' part, which is taken unsmoothed as -1, 0 or 1.
    a.raw = largest(target, device);
}

// ---- named queries ----

const Input::NamedAxis* Input::namedAxis(std::string_view name) const {
    for (const NamedAxis& a : mAxes)
        if (a.name == name) return &a;
    return nullptr;
}
Input::NamedAxis* Input::namedAxis(std::string_view name) {
    return findNamed(mAxes, name);
}
const Input::NamedButton* Input::namedButton(std::string_view name) const {
    for (const NamedButton& b : mButtons)
        if (b.name == name) return &b;
    return nullptr;
}
Input::NamedButton* Input::namedButton(std::string_view name) {
    return findNamed(mButtons, name);
}

float Input::axis(std::string_view name) const {
    if (const NamedAxis* a = namedAxis(name)) return a->value;
    warnUnknown("axis", name);
    return 0;
}

float Input::axisRaw(std::string_view name) const {
    if (const NamedAxis* a = namedAxis(name)) return a->raw;
    warnUnknown("axis", name);
    return 0;
}

bool Input::buttonHeld(std::string_view name) const {
    if (const NamedButton* b = namedButton(name)) return b->edges.held();
    warnUnknown("button", name);
    return false;
}
bool Input::buttonPressed(std::string_view name) const {
    if (const NamedButton* b = namedButton(name)) return b->edges.pressed();
    warnUnknown("button", name);
    return false;
}
bool Input::buttonReleased(std::string_view name) const {
    if (const NamedButton* b = namedButton(name)) return b->edges.released();
    warnUnknown("button", name);
    return false;
}

bool Input::hasAxis(std::string_view name) const {
    return namedAxis(name) != nullptr;
}
bool Input::hasButton(std::string_view name) const {
    return namedButton(name) != nullptr;
}

std::optional<float> Input::findAxis(std::string_view name) const {
    if (const NamedAxis* a = namedAxis(name)) return a->value;
    return std::nullopt;
}

// The pointer refers to an entry of `mButtons`; look it up again after bindings change or a script
// adds a button.
const HeldEdges* Input::findButton(std::string_view name) const {
    if (const NamedButton* b = namedButton(name)) return &b->edges;
    return nullptr;
}

// Warns once per kind and name, since a query with a wrong name tends to repeat every frame. The
// stored form is "axis:Jump", and comparing length, start and end (4 + 1 + 4 = 9) finds it without
// building a string.
void Input::warnUnknown(std::string_view kind, std::string_view name) const {
    for (const std::string& w : mWarned)
        if (w.size() == kind.size() + 1 + name.size() && w.starts_with(kind) && w.ends_with(name))
            return;
    mWarned.push_back(std::string(kind) + ":" + std::string(name));
    logWarning(fmt::format("Input: no {} named \"{}\" is set up; it reads as 0", kind, name));
}

void Input::logWarning(std::string_view line) const {
    if (mWorld) mWorld->log().warn(line);
}

bool Input::anyKeyHeld() const {
    for (const ButtonState& k : mKeys)
        if (k.held()) return true;
    return false;
}

bool Input::anyKeyPressed() const {
    for (const ButtonState& k : mKeys)
        if (k.pressed()) return true;
    return false;
}

const Touch* Input::touch(std::int64_t id) const {
    for (const Touch& t : mTouches)
        if (t.id == id) return &t;
    return nullptr;
}

// A key past the end of the table reads a shared state that is never pressed, so callers need no
// check of their own.
const ButtonState& Input::keyState(Key k) const {
    static const ButtonState kNone;
    const int i = static_cast<int>(k);
    return i < kKeyCount ? mKeys[i] : kNone;
}
const ButtonState& Input::mouseState(MouseButton b) const {
    static const ButtonState kNone;
    const int i = static_cast<int>(b);
    return i < kMouseButtonCount ? mMouseButtons[i] : kNone;
}
const ButtonState& Input::padState(GamepadButton b) const {
    static const ButtonState kNone;
    const int i = static_cast<int>(b);
    return i < kGamepadButtonCount ? mPadButtons[i] : kNone;
}

// ---- bindings ----

void Input::setBindings(Bindings bindings) {
    mBindings = std::move(bindings);
    rebuildNamed();
}

// Must run whenever `mBindings` is replaced, since the `binding` indices would otherwise point at
// other entries or past the end.
void Input::rebuildNamed() {
    // Keep script state and smoothing by name; script-only entries survive too.
    std::vector<NamedAxis> oldAxes = std::move(mAxes);
    std::vector<NamedButton> oldButtons = std::move(mButtons);
    // A moved-from vector has no guaranteed content, so both are cleared before being refilled.
    mAxes.clear();
    mButtons.clear();
    for (std::size_t i = 0; i < mBindings.axes.size(); ++i) {
        NamedAxis a;
        // Moving the whole old entry keeps its pin, smoothed value and last output; name and index
        // are then set afresh. An axis that only a script had created gains its binding here.
        if (NamedAxis* old = findNamed(oldAxes, mBindings.axes[i].name)) a = std::move(*old);
        a.name = mBindings.axes[i].name;
        a.binding = static_cast<int>(i);
        mAxes.push_back(std::move(a));
    }
    // An axis the new bindings no longer name survives only while pinned, and from then on has no
    // device sources.
    for (NamedAxis& old : oldAxes)
        if (!old.name.empty() && old.scripted && !namedAxis(old.name)) {
            old.binding = -1;
            mAxes.push_back(std::move(old));
        }
    for (std::size_t i = 0; i < mBindings.buttons.size(); ++i) {
        NamedButton b;
        if (NamedButton* old = findNamed(oldButtons, mBindings.buttons[i].name))
            b = std::move(*old);
        b.name = mBindings.buttons[i].name;
        b.binding = static_cast<int>(i);
        mButtons.push_back(std::move(b));
    }
    // Entries without a binding were created by `scriptButton`; they carry over unless the new
    // bindings now name them.
    for (NamedButton& old : oldButtons)
        if (!old.name.empty() && old.binding < 0 && !namedButton(old.name))
            mButtons.push_back(std::move(old));
}

// Loads in layers: built-in bindings back up the defaults file, and that result backs up the user
// file. A bad entry in the user file therefore takes the defaults file's entry.
std::vector<std::string> Input::loadBindings(const std::filesystem::path& defaultsFile,
                                             const std::filesystem::path& userFile) {
    std::vector<std::string> problems;
    Bindings::LoadResult base = Bindings::loadFile(defaultsFile, Bindings::defaults());
    problems = base.errors;
    Bindings result = std::move(base.bindings);
    std::error_code ec;
    if (!userFile.empty()) {
        // Remembered even if the file does not exist yet, so that the first successful rebind can
        // create it.
        mUserPath = userFile;
        if (std::filesystem::exists(userFile, ec)) {
            Bindings::LoadResult user = Bindings::loadFile(userFile, result);
            problems.insert(problems.end(), user.errors.begin(), user.errors.end());
            result = std::move(user.bindings);
        }
    }
    for (const std::string& p : problems)
        logWarning(p);
    setBindings(std::move(result));
    return problems;
}

// Works on a copy, so an unknown action leaves the bindings in force untouched. A failed save also
// returns false, but by then the new key is already active.
bool Input::rebind(std::string_view action, Key key) {
    std::string error;
    Bindings changed = mBindings;
    if (!changed.rebind(action, key, &error)) {
        logWarning("Input: " + error);
        return false;
    }
    setBindings(std::move(changed));
    if (mUserPath.empty()) return true;
    if (!mBindings.saveFile(mUserPath, &error)) {
        logWarning("Input: bindings kept for this run only: " + error);
        return false;
    }
    return true;
}

// `error` is written only when the save fails; on success it keeps whatever the caller had in it.
bool Input::applyBindings(Bindings bindings, std::string* error) {
    setBindings(std::move(bindings));
    if (mUserPath.empty()) return true;
    std::string why;
    if (!mBindings.saveFile(mUserPath, &why)) {
        logWarning("Input: bindings kept for this run only: " + why);
        if (error) *error = why;
        return false;
    }
    return true;
}

// ---- script layer ----

void Input::scriptButton(std::string_view name, bool down) {
    if (mTap) mTap->scriptButton(name, down);
    NamedButton* b = namedButton(name);
    if (!b) {
        NamedButton fresh;
        fresh.name = std::string(name);
        mButtons.push_back(std::move(fresh));
        // Taken after the push, which may have moved the vector's storage.
        b = &mButtons.back();
    }
    if (down && !b->script.held()) ++mDeviceUses;
    // Goes through a `ButtonState`, so a script that presses and releases before the next sample
    // still produces a full press and release.
    b->script.set(down);
}

void Input::setScriptAxis(std::string_view name, float value) {
    if (mTap) mTap->scriptAxis(name, value);
    NamedAxis* a = namedAxis(name);
    if (!a) {
        NamedAxis fresh;
        fresh.name = std::string(name);
        mAxes.push_back(std::move(fresh));
        a = &mAxes.back();
    }
    // Counts a use only when the pin changes to a nonzero value, so repeating the same value each
    // frame adds nothing.
    if (value != 0 && a->scripted.value_or(0.0f) != value) ++mDeviceUses;
    // A value of 0 is still a pin and keeps the devices out; only `clearScriptAxis` hands the axis
    // back to them.
    a->scripted = value;
}

// The entry itself stays, so a script-only axis then reads 0 without a warning until the next
// rebuild drops it.
void Input::clearScriptAxis(std::string_view name) {
    if (mTap) mTap->scriptAxis(name, std::nullopt);
    if (NamedAxis* a = namedAxis(name)) a->scripted.reset();
}

}  // namespace engine::input
