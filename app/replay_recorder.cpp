/*
 * Writes what reaches the game to a text stream as it happens, in the form the player reads back.
 * open writes the start block and hooks the recorder into the input system; after that, each
 * report fills a ReplayEntry and passes it to write, which stamps and appends it. finish unhooks
 * the recorder before it writes the end block, and reports made after that are dropped.
 */
#include "app/replay_recorder.h"

#include "app/state_digest.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace app {

using Kind = ReplayEntry::Kind;

std::unique_ptr<ReplayRecorder> ReplayRecorder::open(const std::filesystem::path& file,
                                                     engine::World& world, const ReplayStart& start,
                                                     std::string* error) {
    // An existing file at this path is emptied.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << formatReplayStart(start);
    // One test covers both a failed open and a failed write, because output to a stream that did
    // not open does nothing and leaves it failed.
    if (!out) {
        if (error) *error = "cannot write the replay file " + file.string();
        return nullptr;
    }
    auto recorder =
        std::unique_ptr<ReplayRecorder>(new ReplayRecorder(world, std::move(out), start.frameTime));
    // Hooked up only after the start block is written, so no entry can come before it. The input
    // system gets a bare pointer while the caller owns the recorder.
    world.ensureSystem<engine::input::Input>().setTap(recorder.get());
    return recorder;
}

ReplayRecorder::ReplayRecorder(engine::World& world, std::ofstream out, double frameTime)
    : mWorld(world), mOut(std::move(out)), mFrameTime(frameTime) {}

ReplayRecorder::~ReplayRecorder() {
    // Only unhooks: a recorder destroyed without finish leaves a file with no end block. The world
    // must still exist here.
    detach();
}

void ReplayRecorder::detach() {
    if (!mAttached) return;
    mAttached = false;
    auto* input = mWorld.system<engine::input::Input>();
    // Clears the tap only if it is still this recorder, so one set later by someone else stays.
    if (input && input->tap() == this) input->setTap(nullptr);
}

void ReplayRecorder::write(ReplayEntry entry) {
    if (!mAttached) return;
    // Replaces any frame the caller set. A line written at count 120 is fed back when the player's
    // world is at 120, before that frame runs.
    entry.frame = mWorld.time().frameCount;
    mOut << formatReplayEntry(entry);
}

void ReplayRecorder::deviceEvent(const engine::input::InputEvent& event) {
    ReplayEntry e;
    // The kind stays at its default, Device.
    e.event = event;
    write(std::move(e));
}

void ReplayRecorder::scriptButton(std::string_view name, bool down) {
    ReplayEntry e;
    e.kind = Kind::ScriptButton;
    e.name = name;
    e.down = down;
    write(std::move(e));
}

void ReplayRecorder::scriptAxis(std::string_view name, std::optional<float> value) {
    ReplayEntry e;
    e.kind = Kind::ScriptAxis;
    e.name = name;
    // Left empty when the axis is let go, so that a real 0 remains distinct.
    if (value) e.value = *value;
    write(std::move(e));
}

void ReplayRecorder::joystickAxis(std::string_view name, float value) {
    ReplayEntry e;
    e.kind = Kind::JoystickAxis;
    e.name = name;
    e.value = value;
    write(std::move(e));
}

void ReplayRecorder::joystickButton(std::string_view name, bool down) {
    ReplayEntry e;
    e.kind = Kind::JoystickButton;
    e.name = name;
    e.down = down;
    write(std::move(e));
}

void ReplayRecorder::touchAxis(std::string_view name, std::optional<float> value) {
    ReplayEntry e;
    e.kind = Kind::TouchAxis;
    e.name = name;
    if (value) e.value = *value;
    write(std::move(e));
}

void ReplayRecorder::press(std::string_view object) {
    ReplayEntry e;
    e.kind = Kind::Press;
    e.name = object;
    write(std::move(e));
}

void ReplayRecorder::pref(std::string_view key, std::int32_t value) {
    ReplayEntry e;
    e.kind = Kind::Pref;
    e.name = key;
    e.number = value;
    write(std::move(e));
}

void ReplayRecorder::today(const engine::CalendarDate& date) {
    ReplayEntry e;
    e.kind = Kind::Today;
    e.date = date;
    write(std::move(e));
}

void ReplayRecorder::place(std::string_view object, std::string_view at) {
    ReplayEntry e;
    e.kind = Kind::Place;
    e.name = object;
    e.other = at;
    write(std::move(e));
}

void ReplayRecorder::scene(std::string_view name) {
    ReplayEntry e;
    e.kind = Kind::Scene;
    e.name = name;
    write(std::move(e));
}

void ReplayRecorder::frameTime(double seconds) {
    // Only changes are written: after a start of 1/60, more frames of 1/60 add nothing, and a
    // switch to 1/30 adds one line.
    if (seconds == mFrameTime) return;
    mFrameTime = seconds;
    ReplayEntry e;
    e.kind = Kind::FrameTime;
    e.value = seconds;
    write(std::move(e));
}

void ReplayRecorder::reportedFrameTime(double seconds) {
    ReplayEntry e;
    e.kind = Kind::ReportedFrameTime;
    e.value = seconds;
    write(std::move(e));
}

bool ReplayRecorder::finish(std::string* error) {
    // A second call writes nothing and returns true, so the first call's result is the one that
    // tells.
    if (!mAttached) return true;
    detach();
    ReplayEnd end;
    end.frames = mWorld.time().frameCount;
    end.digest = digestOf(mWorld);
    mOut << formatReplayEnd(end);
    // Flushed before the test, because a full disk may show only when buffered text is written
    // out. A failure in any earlier write also still shows here.
    mOut.flush();
    if (!mOut) {
        if (error) *error = "the replay file could not be written whole (is the disk full?)";
        return false;
    }
    return true;
}

}  // namespace app
