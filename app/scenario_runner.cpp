/*
 * Plays the steps of a parsed scenario in order on a World and reports how far they got. run()
 * hands each step to perform(), which acts, or checks a condition with holds(), and answers with a
 * string: empty means passed, anything else is printed as what was seen. Steps that take time loop
 * over advance(), which runs one frame unless a stop was asked for, and the wrapped frame callback
 * feeds the watch after each frame. Marks, fingers and names resolved earlier are kept in maps
 * keyed by the text the scenario used, so later steps must spell an object the same way.
 */
#include "app/scenario_runner.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "app/replay_recorder.h"
#include "app/run_loop.h"
#include "app/scenario_steering.h"
#include "app/scenario_ui.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/input/script_input.h"
#include "game/frontend/quality_check.h"
#include "game/world/defeatable.h"
#include "kits/vehicle/traffic_manager.h"

namespace app {

using engine::GameObject;

// The frame callback is moved into a lambda that captures `this`, so the runner has to stay at one
// address for as long as it runs frames.
ScenarioRunner::ScenarioRunner(engine::World& world, double frameTime,
                               std::function<void()> advanceFrame,
                               std::function<bool(const std::string&)> screenshot)
    : mWorld(world),
      mFrameTime(frameTime),
      mScreenshot(std::move(screenshot)),
      mStopRequested([] { return interrupted(); }),
      mWatch(world) {
    // Every frame a step runs is one the watch sees.
    mAdvance = [this, frame = std::move(advanceFrame)] {
        frame();
        // Sampled after the frame, so the deltaTime passed on is that of the frame just run.
        mWatch.sample(mWorld.time().deltaTime);
    };
}

// An empty function is accepted: run() and advance() test for one before calling, and then no stop
// is ever requested.
void ScenarioRunner::setStopCheck(std::function<bool()> stopRequested) {
    mStopRequested = std::move(stopRequested);
}

long ScenarioRunner::framesFor(double seconds) const {
    // Times are bounded when read, but a frame time can be tiny: never beyond what counts.
    const double frames = std::round(seconds / mFrameTime);
    // The negated form also catches NaN, which fails the comparison and so ends as 0.
    if (!(frames >= 0)) return 0;
    // Casting a double that does not fit a long is undefined, so the bound is tested first. It has
    // to be >=, because the largest 64-bit long becomes 2^63 when converted to double.
    return frames >= static_cast<double>(std::numeric_limits<long>::max())
               ? std::numeric_limits<long>::max()
               : static_cast<long>(frames);
}

// The stop latches: once one is seen, later calls return false without asking the check again.
// performRepeat() reads the same flag to tell a stop from a step that failed.
bool ScenarioRunner::advance() {
    if (mStopped || (mStopRequested && mStopRequested())) {
        mStopped = true;
        return false;
    }
    mAdvance();
    return true;
}

std::string ScenarioRunner::stoppedMessage() const {
    return fmt::format("stopped by an interrupt at {:.2f} s of game time",
                       mWorld.time().unscaledTime);
}

// The one place that knows how the log counts its lines: every line ever written, so a mark
// still holds after the in-memory tail has dropped old lines.
std::uint64_t ScenarioRunner::logSize() const {
    return mWorld.log().written();
}

// Notes each object found by name or path in mSeen, which is mutable so that const condition
// checks can do it too. A "tag:" lookup is not noted, since it may name a different object each
// time. A failed lookup leaves the older entry in place, and aliveOrDead() depends on that.
GameObject* ScenarioRunner::resolve(const std::string& object) const {
    GameObject* o = findScenarioObject(mWorld, object);
    if (o && !o->destroyed() && object.rfind("tag:", 0) != 0) mSeen[object] = o;
    return o;
}

// Dead covers two cases: the object is gone after having been resolved before, or it is there and
// a component reports itself defeated. A name that never resolved is neither, so both "alive" and
// "dead" fail on it and a misspelt name cannot pass as dead.
bool ScenarioRunner::aliveOrDead(const Condition& c, std::string& seen) const {
    bool dead = false;
    GameObject* o = resolve(c.subject);
    if (!o || o->destroyed()) {
        if (!o && !mSeen.contains(c.subject)) {
            seen = fmt::format("no object {}", c.subject);
            return false;
        }
        dead = true;
        seen = fmt::format("{} was destroyed", c.subject);
    } else {
        // One defeated component is enough. An object without a Defeatable component counts as
        // alive for as long as it exists.
        for (const auto& component : o->components())
            if (const auto* d = dynamic_cast<const game::world::Defeatable*>(component.get()))
                dead = dead || d->defeated();
        seen = fmt::format("{} is {}", c.subject, dead ? "defeated" : "alive");
    }
    return dead == (c.kind == Condition::Kind::Dead);
}

// Needs an earlier watch step that used the same object text, because the summary is looked up by
// that text.
bool ScenarioRunner::watched(const Condition& c, std::string& seen) const {
    const auto s = mWatch.summary(c.subject);
    if (!s) {
        seen = fmt::format("{} is not watched (a watch step comes first)", c.subject);
        return false;
    }
    // The last branch takes whatever is left as "removed". That holds because parseCondition()
    // admits just the five measure names, so a new measure has to be added in both places.
    double v = 0;
    if (c.text == "least-moved")
        v = s->leastMoved;
    else if (c.text == "longest-still")
        v = s->longestStill;
    else if (c.text == "tipped")
        v = s->tipped;
    else if (c.text == "off-road")
        v = s->offRoad;
    else
        v = s->removed;
    seen = fmt::format(
        "{} of {}: {:.1f} ({} watched, {} for 30 s or more, {} there from the start, {} removed; "
        "{})",
        c.text, c.subject, v, s->children, s->longWatched, s->fromStart, s->removed, s->worst);
    return compare(v, c.op, c.value);
}

// Conditions that can be answered without an object, or that word a missing one themselves, are
// settled in the first switch; the rest share the lookup between the two. A branch that returns
// false must leave text in `seen`: perform() returns that text as the result of an expect step,
// and an empty result means passed.
bool ScenarioRunner::holds(const Condition& c, std::uint64_t logFrom, std::string& seen) const {
    using K = Condition::Kind;
    switch (c.kind) {
        case K::Log: {
            const engine::Log& log = mWorld.log();
            if (log.containsSince(logFrom, c.subject)) return true;
            // The last line is quoted only when something was written after the mark. Otherwise
            // the message says which mark was meant: the start of the script for expect, the start
            // of the step for until.
            seen = log.linesSince(logFrom) > 0
                       ? fmt::format("last log line \"{}\"", log.lines().back())
                       : (logFrom == mLogStart ? "no log line since the script began"
                                               : "no log line since the step began");
            return false;
        }
        case K::Alive:
        case K::Dead:
            return aliveOrDead(c, seen);
        case K::Children: {
            GameObject* o = resolve(c.subject);
            if (!o) {
                seen = fmt::format("no object {}", c.subject);
                return false;
            }
            // Counts direct children only, and of those just the ones active in the hierarchy.
            std::size_t n = 0;
            for (std::size_t i = 0; i < o->transform().childCount(); ++i)
                if (o->transform().child(i).gameObject().activeInHierarchy()) ++n;
            seen = fmt::format("{} has {} active child{}", c.subject, n, n == 1 ? "" : "ren");
            return compare(static_cast<double>(n), c.op, c.value);
        }
        case K::Live: {
            const auto* tm = kits::vehicle::TrafficManager::instance.get();
            // Without a traffic manager the condition fails whatever the comparison, so "live
            // vehicles == 0" does not pass in a scene that has no traffic.
            if (!tm) {
                seen = "no traffic manager";
                return false;
            }
            const int n = c.subject == "vehicles" ? tm->liveVehicles : tm->liveWalkers;
            seen = fmt::format("{} live {} (limit {})", n, c.subject,
                               c.subject == "vehicles" ? tm->vehicleLimit : tm->walkerLimit);
            return compare(n, c.op, c.value);
        }
        case K::Peak: {
            // The peak comes from the watch, which is sampled once per frame run through mAdvance,
            // so it needs no traffic manager at the moment of asking.
            const int n = c.subject == "vehicles" ? mWatch.peakVehicles() : mWatch.peakWalkers();
            seen = fmt::format("at most {} live {} so far", n, c.subject);
            return compare(n, c.op, c.value);
        }
        case K::Watched:
            return watched(c, seen);
        case K::Count: {
            const auto n = mWorld.findAllWithTag(c.subject).size();
            seen = fmt::format("{} active object{} tagged {}", n, n == 1 ? "" : "s", c.subject);
            return compare(static_cast<double>(n), c.op, c.value);
        }
        case K::Pref: {
            // An absent key compares as 0, so "pref coins == 0" passes before anything was stored;
            // the message still tells absent from a stored 0.
            if (!mWorld.prefs().hasKey(c.subject)) {
                const bool ok = compare(0, c.op, c.value);
                seen = fmt::format("{} is absent (reads 0)", c.subject);
                return ok;
            }
            const int v = mWorld.prefs().getInt(c.subject);
            seen = fmt::format("{} = {}", c.subject, v);
            return compare(v, c.op, c.value);
        }
        case K::Scene:
            seen = fmt::format("scene {}", mWorld.scenes().currentName());
            return mWorld.scenes().currentName() == c.subject;
        case K::Audio: {
            const auto& audio = mWorld.ensureSystem<engine::audio::AudioSystem>();
            seen = fmt::format("audio output at {:.2f}{}", audio.outputLevel(),
                               audio.muted() ? " (muted)" : "");
            return compare(audio.outputLevel(), c.op, c.value);
        }
        case K::Render: {
            const engine::Device& d = mWorld.device();
            // The share is taken from the widths alone, and a screen width of 0 gives 0 instead of
            // a division by zero. The comparison uses the unrounded value: 1280 of 1920 prints as
            // 67 % but is 66.67, so "render >= 67" fails.
            const double percent =
                d.screenWidth() > 0 ? 100.0 * d.renderResolution().width / d.screenWidth() : 0;
            seen = fmt::format("scene drawn at {}x{} ({:.0f} % of {}x{})",
                               d.renderResolution().width, d.renderResolution().height, percent,
                               d.screenWidth(), d.screenHeight());
            return compare(percent, c.op, c.value);
        }
        default:
            break;
    }
    // From here on the object must exist, so "inactive" fails for a missing object just as
    // "active" does.
    GameObject* o = resolve(c.subject);
    if (!o) {
        seen = fmt::format("no object {}", c.subject);
        return false;
    }
    switch (c.kind) {
        case K::Active:
        case K::Inactive:
            seen =
                fmt::format("{} is {}", c.subject, o->activeInHierarchy() ? "active" : "inactive");
            return o->activeInHierarchy() == (c.kind == K::Active);
        case K::Fill: {
            const auto fill = scenarioFill(*o);
            if (!fill) {
                seen = fmt::format("{} has no image", c.subject);
                return false;
            }
            seen = fmt::format("fill of {} = {:.4f}", c.subject, *fill);
            return compare(*fill, c.op, c.value);
        }
        case K::Text: {
            const auto text = scenarioText(*o);
            if (!text) {
                seen = fmt::format("{} has no text", c.subject);
                return false;
            }
            seen = fmt::format("text of {} = \"{}\"", c.subject, *text);
            return *text == c.text;
        }
        case K::State: {
            const auto states = scenarioAnimatorStates(*o);
            if (!states) {
                seen = fmt::format("{} has no animator", c.subject);
                return false;
            }
            seen = fmt::format("{} plays {}", c.subject, *states);
            // "Walk > Run" holds for both states of a cross-fade; "Punch*" for any Punch state.
            const bool prefix = !c.text.empty() && c.text.back() == '*';
            // A lone "*" leaves an empty prefix, which matches whatever state is playing.
            const std::string wanted = prefix ? c.text.substr(0, c.text.size() - 1) : c.text;
            auto matches = [&](const std::string& state) {
                return prefix ? state.rfind(wanted, 0) == 0 : state == wanted;
            };
            const std::string& s = *states;
            // During a cross-fade the text holds two names joined by " > ", and 3 is the length of
            // that separator. With no separator, substr(0, npos) is the whole text and the second
            // test is skipped.
            const auto sep = s.find(" > ");
            return matches(s.substr(0, sep)) ||
                   (sep != std::string::npos && matches(s.substr(sep + 3)));
        }
        case K::Moved: {
            auto it = mMarks.find(c.subject);
            if (it == mMarks.end()) {
                seen = fmt::format("{} was never marked", c.subject);
                return false;
            }
            // This is the straight line from the marked position to the present one, so an object
            // that walked a circle back to its mark has moved 0.
            const double d = glm::distance(o->transform().position(), it->second);
            seen = fmt::format("{} moved {:.2f} m", c.subject, d);
            return compare(d, c.op, c.value);
        }
        default:
            return false;
    }
}

// Carries out one step; apart from go, face, touch and repeat steps, the work is done right here.
// Changes that are not input are handed to the recorder, if one is set. Axis and button steps are
// not, because the recorder listens to script input itself.
std::string ScenarioRunner::perform(const Step& s) {
    using K = Step::Kind;
    engine::input::ScriptInput script(mWorld);
    switch (s.kind) {
        case K::Scene:
            if (!mWorld.scenes().hasScene(s.a)) return fmt::format("no scene {} in the build", s.a);
            // Recorded before the frame below runs, since entries are stamped with the frame they
            // arrived before. That frame goes through mAdvance directly, so a stop request does
            // not hold it back.
            if (mRecorder) mRecorder->scene(s.a);
            mWorld.scenes().loadScene(s.a);
            mAdvance();
            return {};
        case K::Pref:
            if (mRecorder) mRecorder->pref(s.a, static_cast<int>(s.number));
            mWorld.prefs().setInt(s.a, static_cast<int>(s.number));
            return {};
        case K::Press: {
            GameObject* o = resolve(s.a);
            if (!o) return fmt::format("no object {}", s.a);
            if (!o->activeInHierarchy()) return fmt::format("{} is inactive", s.a);
            std::string failure = scenarioPress(*o);
            // Recorded only once the press succeeded. No frame has run in between, so the entry
            // still belongs to the same frame as the press.
            if (failure.empty() && mRecorder) mRecorder->press(s.a);
            return failure;
        }
        case K::FrameTime:
            // The recorder gets the value already narrowed to float, so a replay is given the same
            // number that is stored below. The target is static and keeps the value after the
            // step.
            if (mRecorder) mRecorder->reportedFrameTime(static_cast<float>(s.number));
            game::frontend::QualityCheck::reportedFrameTime = static_cast<float>(s.number);
            return {};
        case K::Today:
            if (mRecorder)
                if (auto date = engine::parseCalendarDate(s.a)) mRecorder->today(*date);
            mWorld.device().setToday(engine::parseCalendarDate(s.a));
            return {};
        case K::Axis:
            scenarioAxis(mWorld, script, s.a, static_cast<float>(s.number));
            return {};
        case K::Hold:
            scenarioButton(mWorld, script, s.a, ButtonAction::Hold);
            return {};
        case K::Release:
            scenarioButton(mWorld, script, s.a, ButtonAction::Release);
            return {};
        case K::Tap:
            scenarioButton(mWorld, script, s.a, ButtonAction::Tap);
            return {};
        case K::Wait:
            for (long i = framesFor(s.number); i > 0; --i)
                if (!advance()) return stoppedMessage();
            return {};
        case K::Expect: {
            std::string seen;
            // An expect looks once, without running a frame, and its log conditions reach back to
            // the start of the script.
            return holds(*s.condition, mLogStart, seen) ? std::string{} : seen;
        }
        case K::Until: {
            // A log line counts only if written after the wait began, so waiting twice for
            // the same line waits for a second one.
            const std::uint64_t logFrom = logSize();
            std::string seen;
            // Looks before the first frame and again after the last, one look more than there are
            // frames: 2 s at a frame time of 0.5 s gives 4 frames and 5 looks. With a limit of 0 s
            // it looks once and runs no frame.
            for (long i = framesFor(s.number); i >= 0; --i) {
                if (holds(*s.condition, logFrom, seen)) return {};
                if (i > 0 && !advance()) return stoppedMessage();
            }
            return fmt::format("not within {} s: {}", s.number, seen);
        }
        case K::Go:
            return performGo(s);
        case K::Face:
            return performFace(s);
        case K::Repeat:
            return performRepeat(s);
        case K::Touch:
        case K::Lift:
        case K::Drag:
            return performTouch(s);
        case K::Watch: {
            GameObject* o = resolve(s.a);
            if (!o) return fmt::format("no object {}", s.a);
            mWatch.watch(*o, s.a);
            return {};
        }
        case K::Focus:
            // What the window says when another window or the phone's home screen takes over.
            mWorld.ensureSystem<engine::input::Input>().feedEvent(
                engine::input::InputEvent::focus(s.number != 0));
            return {};
        case K::Place: {
            GameObject* o = resolve(s.a);
            GameObject* to = resolve(s.b);
            if (!o) return fmt::format("no object {}", s.a);
            if (!to) return fmt::format("no object {}", s.b);
            // Only the position is copied; rotation and parent are not touched here. Both objects
            // are resolved beforehand, so a failed step moves nothing and records nothing.
            o->transform().setPosition(to->transform().position());
            if (mRecorder) mRecorder->place(s.a, s.b);
            return {};
        }
        case K::Mark: {
            GameObject* o = resolve(s.a);
            if (!o) return fmt::format("no object {}", s.a);
            // Marking the same name again replaces the old position, and later "moved" conditions
            // measure from the new one.
            mMarks[s.a] = o->transform().position();
            return {};
        }
        case K::Screenshot:
            // A run without a window logs the skip and passes the step, so one scenario can serve
            // both kinds of run.
            if (!mScreenshot) {
                mWorld.log().info("Scenario screenshot {} skipped: no window", s.a);
                return {};
            }
            return mScreenshot(s.a) ? std::string{} : fmt::format("could not write {}", s.a);
    }
    return "unknown step";
}

void ScenarioRunner::setTouchInjector(TouchInjector injector) {
    mTouch = std::move(injector);
}

// Each finger is kept under the object text it went down on, with its id and last pixel. A touch
// puts it down, a drag slides it and leaves it down, and a lift takes it away, so a drag is
// followed by a lift when the finger should come off.
std::string ScenarioRunner::performTouch(const Step& s) {
    using K = Step::Kind;
    const auto inject = [this](TouchPhase phase, std::int64_t id, engine::Vec2 at) {
        if (mTouch) return mTouch(phase, id, at);
        engine::input::ScriptInput script(mWorld);
        if (phase == TouchPhase::Down) script.touchDown(id, at);
        if (phase == TouchPhase::Move) script.touchMove(id, at);
        if (phase == TouchPhase::Up) script.touchUp(id, at);
    };
    auto held = mFingers.find(s.a);
    if (s.kind == K::Lift) {
        if (held == mFingers.end()) return fmt::format("no finger is down on {}", s.a);
        // The finger lifts at its last pixel and the object is not looked up, so a widget that has
        // since gone inactive or been destroyed can still be let go.
        inject(TouchPhase::Up, held->second.id, held->second.at);
        mFingers.erase(held);
        return {};
    }
    GameObject* o = resolve(s.a);
    if (!o) return fmt::format("no object {}", s.a);
    if (!o->activeInHierarchy()) return fmt::format("{} is inactive", s.a);
    const auto where = scenarioWidgetPlace(*o);
    if (!where) return fmt::format("{} is not on the interface", s.a);
    // A drag with no finger down first puts one on the centre of the widget. With one already down
    // it carries on from that finger's last pixel, so two drags in a row add up.
    if (held == mFingers.end()) {
        if (s.kind == K::Touch || s.kind == K::Drag) {
            held = mFingers.emplace(s.a, Finger{mNextFinger++, where->centre}).first;
            inject(TouchPhase::Down, held->second.id, held->second.at);
        }
    } else if (s.kind == K::Touch) {
        return fmt::format("a finger is already down on {}", s.a);
    }
    if (s.kind != K::Drag) return {};
    // The finger slides frame by frame, so the widget follows it as it would a hand.
    Finger& f = held->second;
    const engine::Vec2 from = f.at;
    // The distance is given in interface units and turned into pixels here: a dx of 50 at a scale
    // of 2 slides the finger 100 pixels.
    const engine::Vec2 to = from + engine::Vec2(s.dx, s.dy) * where->unitScale;
    // A drag of 0 s still takes one frame, which delivers the whole move and avoids dividing by
    // zero below.
    const long frames = std::max(1L, framesFor(s.number));
    for (long i = 1; i <= frames; ++i) {
        // Counting from 1 makes the last share exactly 1, so the finger ends on the target; with 4
        // frames it stands at 1/4, 1/2, 3/4 and 1 of the way.
        f.at = glm::mix(from, to, static_cast<float>(i) / static_cast<float>(frames));
        inject(TouchPhase::Move, f.id, f.at);
        if (!advance()) return stoppedMessage();
    }
    return {};
}

// The first failure ends all rounds. Nested repeats each add their own round to the front of the
// message, so it reads from the outermost repeat to the step that failed.
std::string ScenarioRunner::performRepeat(const Step& s) {
    const long rounds = static_cast<long>(s.number);
    for (long round = 1; round <= rounds; ++round)
        for (const Step& step : s.body) {
            const std::string failure = perform(step);
            if (failure.empty()) continue;
            // A stop is passed up as it is, since the round and step it fell in did not cause it.
            if (mStopped) return failure;
            return fmt::format("round {} of {}, {}: {}", round, rounds, step.source, failure);
        }
    return {};
}

std::string ScenarioRunner::performGo(const Step& s) {
    GameObject* hero = mWorld.findWithTag("Player");
    if (!hero) return "no hero (no active object tagged Player)";
    GameObject* goal = resolve(s.a);
    if (!goal) return fmt::format("no object {}", s.a);
    engine::input::ScriptInput script(mWorld);
    HeroWalk walk(mWorld, script, *hero, *goal, s.a);
    const auto dt = static_cast<float>(mFrameTime);
    // The walk is updated before each frame and once more after the last, so an arrival during the
    // final frame still counts.
    for (long i = framesFor(s.number); i >= 0; --i) {
        switch (walk.update(dt)) {
            case Steering::Done:
                return {};
            case Steering::Failed:
                return walk.problem();
            case Steering::Going:
                break;
        }
        if (i > 0 && !advance()) return stoppedMessage();
    }
    return fmt::format("not there within {} s: {}", s.number, walk.whereabouts());
}

// Follows the same pattern as performGo(), but it needs no hero here and works on the view
// instead.
std::string ScenarioRunner::performFace(const Step& s) {
    GameObject* goal = resolve(s.a);
    if (!goal) return fmt::format("no object {}", s.a);
    engine::input::ScriptInput script(mWorld);
    ViewTurn turn(mWorld, script, *goal, s.a);
    for (long i = framesFor(s.number); i >= 0; --i) {
        switch (turn.update()) {
            case Steering::Done:
                return {};
            case Steering::Failed:
                return turn.problem();
            case Steering::Going:
                break;
        }
        if (i > 0 && !advance()) return stoppedMessage();
    }
    return fmt::format("not within {} s: the view looks {:.1f} degrees off {}{}", s.number,
                       turn.offBy(), s.a,
                       mWorld.time().timeScale == 0 ? " (the game is paused)" : "");
}

// Stops at the first failure, so `failed` is 0 or 1. Only top-level steps are counted: a repeat
// adds 1 to `passed` however many rounds it ran.
ScenarioResult ScenarioRunner::run(const ParsedScenario& scenario, std::ostream& out) {
    ScenarioResult result;
    // Expect steps search the log from this mark, so lines written before the run cannot satisfy
    // them.
    mLogStart = logSize();
    mStopped = false;
    for (const Step& step : scenario.steps) {
        // Asking here as well covers steps that run no frame. The step that was about to start is
        // then the one reported as failed.
        const std::string failure =
            mStopRequested && mStopRequested() ? stoppedMessage() : perform(step);
        if (failure.empty()) {
            ++result.passed;
            continue;
        }
        ++result.failed;
        out << "line " << step.line << ": " << shortened(step.source, 200)
            << "\n  saw: " << shortened(failure, 400) << "\n";
        break;  // later steps build on this one
    }
    out << result.passed << " passed, " << result.failed << " failed\n";
    return result;
}

}  // namespace app
