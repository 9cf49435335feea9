#include "app/scenario_runner.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "app/scenario_ui.h"
#include "engine/core/world.h"
#include "engine/input/script_input.h"

namespace app {

using engine::GameObject;

ScenarioRunner::ScenarioRunner(engine::World& world, double frameTime,
                               std::function<void()> advanceFrame,
                               std::function<bool(const std::string&)> screenshot)
    : mWorld(world),
      mFrameTime(frameTime),
      mAdvance(std::move(advanceFrame)),
      mScreenshot(std::move(screenshot)) {}

long ScenarioRunner::framesFor(double seconds) const {
    return static_cast<long>(std::llround(seconds / mFrameTime));
}

GameObject* ScenarioRunner::resolve(const std::string& object) const {
    if (object.rfind("tag:", 0) == 0) {
        const std::string tag = object.substr(4);
        const auto candidates = mWorld.findAllWithTag(tag);
        if (candidates.empty()) return nullptr;
        const GameObject* hero = mWorld.findWithTag("Player");
        const engine::Vec3 from = hero ? hero->transform().position() : engine::Vec3(0);
        GameObject* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (GameObject* c : candidates) {
            const float d = glm::distance(c->transform().position(), from);
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
        return best;
    }
    // A path or name may name an inactive object: conditions like "inactive" need it.
    if (GameObject* o = mWorld.find(object)) return o;
    return mWorld.findIncludingInactive(object);
}

bool ScenarioRunner::holds(const Condition& c, std::string& seen) const {
    using K = Condition::Kind;
    switch (c.kind) {
        case K::Log: {
            const auto& lines = mWorld.log().lines();
            for (std::size_t i = std::min(mLogStart, lines.size()); i < lines.size(); ++i)
                if (lines[i] == c.subject) return true;
            seen = lines.size() > mLogStart ? fmt::format("last log line \"{}\"", lines.back())
                                            : "no log line since the script began";
            return false;
        }
        case K::Pref: {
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
        default:
            break;
    }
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
            const std::string wanted = prefix ? c.text.substr(0, c.text.size() - 1) : c.text;
            auto matches = [&](const std::string& state) {
                return prefix ? state.rfind(wanted, 0) == 0 : state == wanted;
            };
            const std::string& s = *states;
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
            const double d = glm::distance(o->transform().position(), it->second);
            seen = fmt::format("{} moved {:.2f} m", c.subject, d);
            return compare(d, c.op, c.value);
        }
        default:
            return false;
    }
}

std::string ScenarioRunner::perform(const Step& s) {
    using K = Step::Kind;
    engine::input::ScriptInput script(mWorld);
    switch (s.kind) {
        case K::Scene:
            if (!mWorld.scenes().hasScene(s.a)) return fmt::format("no scene {} in the build", s.a);
            mWorld.scenes().loadScene(s.a);
            mAdvance();
            return {};
        case K::Pref:
            mWorld.prefs().setInt(s.a, static_cast<int>(s.number));
            return {};
        case K::Press: {
            GameObject* o = resolve(s.a);
            if (!o) return fmt::format("no object {}", s.a);
            if (!o->activeInHierarchy()) return fmt::format("{} is inactive", s.a);
            return scenarioPress(*o);
        }
        case K::Today:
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
                mAdvance();
            return {};
        case K::Expect: {
            std::string seen;
            return holds(*s.condition, seen) ? std::string{} : seen;
        }
        case K::Until: {
            std::string seen;
            for (long i = framesFor(s.number); i >= 0; --i) {
                if (holds(*s.condition, seen)) return {};
                if (i > 0) mAdvance();
            }
            return fmt::format("not within {} s: {}", s.number, seen);
        }
        case K::Place: {
            GameObject* o = resolve(s.a);
            GameObject* to = resolve(s.b);
            if (!o) return fmt::format("no object {}", s.a);
            if (!to) return fmt::format("no object {}", s.b);
            o->transform().setPosition(to->transform().position());
            return {};
        }
        case K::Mark: {
            GameObject* o = resolve(s.a);
            if (!o) return fmt::format("no object {}", s.a);
            mMarks[s.a] = o->transform().position();
            return {};
        }
        case K::Screenshot:
            if (!mScreenshot) {
                mWorld.log().info("Scenario screenshot {} skipped: no window", s.a);
                return {};
            }
            return mScreenshot(s.a) ? std::string{} : fmt::format("could not write {}", s.a);
    }
    return "unknown step";
}

ScenarioResult ScenarioRunner::run(const ParsedScenario& scenario, std::ostream& out) {
    ScenarioResult result;
    mLogStart = mWorld.log().lines().size();
    for (const Step& step : scenario.steps) {
        const std::string failure = perform(step);
        if (failure.empty()) {
            ++result.passed;
            continue;
        }
        ++result.failed;
        out << "line " << step.line << ": " << step.source << "\n  saw: " << failure << "\n";
        break;  // later steps build on this one
    }
    out << result.passed << " passed, " << result.failed << " failed\n";
    return result;
}

}  // namespace app
