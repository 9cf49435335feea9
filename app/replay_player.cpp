/*
 * Drives a world frame by frame from a parsed recording and checks that it ends in the recorded
 * state. The world's own frame count is the clock: it decides which entries are due, how many
 * frames are left and when to stop. In each turn of runReplay, feedDue comes first, then the frame
 * time is read, because an entry may just have changed it, and then the world runs one frame. A
 * non-empty string from apply travels up through feedDue and ends the run with 1.
 */
#include "app/replay_player.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "app/run_loop.h"
#include "app/scenario_ui.h"
#include "app/state_digest.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/input/virtual_controls.h"
#include "engine/render/game_window.h"
#include "engine/render/image_file.h"
#include "engine/render/renderer.h"
#include "game/frontend/quality_check.h"

namespace app {

using Kind = ReplayEntry::Kind;

// Keeps references, so the world and the replay must both outlive the player. Of the start block
// only the frame time is used; the seed, scene and preferences must already be in place in the
// world.
ReplayPlayer::ReplayPlayer(engine::World& world, const ParsedReplay& replay)
    : mWorld(world), mReplay(replay), mFrameTime(replay.start.frameTime) {}

bool ReplayPlayer::done() const {
    return mWorld.time().frameCount >= mReplay.end.frames;
}

std::int64_t ReplayPlayer::framesLeft() const {
    // Clamped, so a world already past the recorded end has 0 frames left rather than a negative
    // number.
    return std::max<std::int64_t>(0, mReplay.end.frames - mWorld.time().frameCount);
}

std::string ReplayPlayer::feedDue() {
    const std::int64_t frame = mWorld.time().frameCount;
    // Relies on the entries being in frame order: one stamped later holds back all behind it.
    // mNext moves on before apply runs, so an entry is never applied twice, even when it fails.
    while (mNext < mReplay.entries.size() && mReplay.entries[mNext].frame <= frame) {
        const ReplayEntry& e = mReplay.entries[mNext++];
        if (std::string problem = apply(e); !problem.empty())
            return fmt::format("before frame {}, {}", e.frame, problem);
    }
    return {};
}

std::string ReplayPlayer::apply(const ReplayEntry& e) {
    auto& input = mWorld.ensureSystem<engine::input::Input>();
    switch (e.kind) {
        case Kind::Device:
            input.feedEvent(e.event);
            return {};
        case Kind::ScriptButton:
            input.scriptButton(e.name, e.down);
            return {};
        case Kind::ScriptAxis:
            // No value means the axis is let go, which is not the same as holding it at 0.
            if (e.value)
                input.setScriptAxis(e.name, static_cast<float>(*e.value));
            else
                input.clearScriptAxis(e.name);
            return {};
        case Kind::JoystickAxis:
            // A joystick axis has no let-go form, so a missing value counts as 0.
            mWorld.ensureSystem<engine::input::VirtualControls>().setAxis(
                e.name, static_cast<float>(e.value.value_or(0)));
            return {};
        case Kind::JoystickButton: {
            auto& kit = mWorld.ensureSystem<engine::input::VirtualControls>();
            if (e.down)
                kit.pressButton(e.name);
            else
                kit.releaseButton(e.name);
            return {};
        }
        case Kind::TouchAxis: {
            auto& kit = mWorld.ensureSystem<engine::input::TouchControls>();
            if (e.value)
                kit.setAxis(e.name, static_cast<float>(*e.value));
            else
                kit.clearAxis(e.name);
            return {};
        }
        case Kind::Press: {
            engine::GameObject* o = findScenarioObject(mWorld, e.name);
            if (!o) return fmt::format("the recording pressed {}, which is not there", e.name);
            // An object that exists but is inactive also counts as straying, so the press is not
            // tried.
            if (!o->activeInHierarchy())
                return fmt::format("the recording pressed {}, which is inactive", e.name);
            const std::string failure = scenarioPress(*o);
            return failure.empty() ? std::string{}
                                   : fmt::format("the recording pressed {}: {}", e.name, failure);
        }
        case Kind::Pref:
            mWorld.prefs().setInt(e.name, e.number);
            return {};
        case Kind::Today:
            mWorld.device().setToday(e.date);
            return {};
        case Kind::Place: {
            engine::GameObject* o = findScenarioObject(mWorld, e.name);
            engine::GameObject* to = findScenarioObject(mWorld, e.other);
            // Both objects must be found before anything moves. The position is read once, so the
            // placed object does not follow the other one afterwards.
            if (!o || !to)
                return fmt::format("the recording placed {} at {}, which are not both there",
                                   e.name, e.other);
            o->transform().setPosition(to->transform().position());
            return {};
        }
        case Kind::Scene:
            if (!mWorld.scenes().hasScene(e.name))
                return fmt::format("the recording loaded scene {}, not in this build", e.name);
            mWorld.scenes().loadScene(e.name);
            return {};
        case Kind::FrameTime:
            // An entry without a value leaves the current frame time as it was.
            mFrameTime = e.value.value_or(mFrameTime);
            return {};
        case Kind::ReportedFrameTime:
            // This is a static member, so the value outlasts the player and stays set after the
            // replay.
            game::frontend::QualityCheck::reportedFrameTime =
                static_cast<float>(e.value.value_or(0));
            return {};
    }
    // Reached only if the kind holds a number outside the enumerators, since each case above
    // returns.
    return "an entry of an unknown kind";
}

int runReplay(engine::World& world, engine::render::GameWindow* window, const ParsedReplay& replay,
              const Options& o, std::ostream& out, std::ostream& err) {
    using Clock = std::chrono::steady_clock;
    ReplayPlayer player(world, replay);
    // Needs both a window and a screenshot path. It also switches off the pacing below, so a run
    // for a picture goes as fast as it can.
    const bool picture = window && !o.screenshot.empty();
    auto last = Clock::now();
    while (!player.done()) {
        if (window && !window->pumpEvents()) {
            err << fmt::format(
                "superhero: replay closed at frame {} with {} frames to go; its end "
                "was not checked\n",
                world.time().frameCount, player.framesLeft());
            // Closing the window gives 0 although the end state was not compared; an interrupt
            // gives 1.
            return 0;
        }
        if (interrupted()) {
            err << fmt::format("superhero: replay stopped by an interrupt at frame {}\n",
                               world.time().frameCount);
            return 1;
        }
        if (std::string problem = player.feedDue(); !problem.empty()) {
            err << "superhero: the replay went astray " << engine::clipped(problem, 300) << "\n";
            return 1;
        }
        // Must be asked for before the frame runs. With an end of 2400, this is true at count
        // 2399, just before the last frame.
        if (picture && player.framesLeft() == 1) window->renderer().captureNextFrame();
        const double dt = player.frameTime();
        world.frame(dt);
        if (window && !picture) {
            // Shown at the pace it was played, so a watcher sees what the player saw.
            const auto due = last + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(dt));
            std::this_thread::sleep_until(due);
            // Keeping the due time lets a slightly late frame be caught up, but by 100 ms at most.
            // If a frame was due at 1000 ms and it is now 1300, last becomes 1200, so a long stall
            // is not followed by a long rush.
            last = std::max(due, Clock::now() - std::chrono::milliseconds(100));
        }
    }
    // What came after the last frame (a script's closing preference) is part of the end.
    if (std::string problem = player.feedDue(); !problem.empty()) {
        err << "superhero: the replay went astray " << engine::clipped(problem, 300) << "\n";
        return 1;
    }
    if (picture) {
        auto shot = window->renderer().takeCapture();
        std::string error;
        // A replay of zero frames never enters the loop, so no capture is requested for it. The
        // error text is used only when a picture exists but could not be written.
        if (!shot || !engine::render::writePng(o.screenshot, *shot, &error)) {
            err << "superhero: " << (shot ? error : "no frame was drawn for the screenshot")
                << "\n";
            return 1;
        }
    }
    // Taken after the last feed, since entries stamped with the final count can still change the
    // preferences.
    const StateDigest now = digestOf(world);
    const std::string difference = digestDifference(replay.end.digest, now);
    if (!difference.empty()) {
        err << fmt::format("superhero: the replay ended apart from the recording at frame {}: {}\n",
                           world.time().frameCount, engine::clipped(difference, 300));
        return 1;
    }
    out << fmt::format("Replay reached the recorded end state after {} frames\n",
                       world.time().frameCount);
    return 0;
}

}  // namespace app
