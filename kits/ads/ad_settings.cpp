/*
 * Turns JSON text into ad settings, giving the caller usable settings plus a list of problem
 * lines. loadAdSettings reads the file and hands its text to parseAdSettings, which checks size,
 * syntax and top-level shape before a Reader takes the fields one at a time. The Reader writes
 * into settings that already hold their defaults and touches a field only when its value passes,
 * so a bad field costs nothing but itself. Absent keys pass silently, and unknown keys are not
 * reported.
 */
#include "kits/ads/ad_settings.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/bounded_json.h"
#include "engine/core/log.h"

namespace kits::ads {

namespace {
using nlohmann::json;

// The getters share one pattern: an absent key leaves out alone silently, a value of the wrong
// type leaves it alone and adds a problem, and a good value overwrites it. A JSON null counts as
// present, so it is reported as a wrong type.
class Reader {
  public:
    Reader(std::string_view source, std::vector<std::string>& problems)
        : mSource(source), mProblems(problems) {}

    void problem(std::string text) { mProblems.push_back(fmt::format("{}: {}", mSource, text)); }

    // path is only a prefix for messages, such as "test_ids."; the lookup uses key alone, so obj
    // must already be the nested object.
    void text(const json& obj, const char* key, std::string& out, std::string_view path = {}) {
        const json* v = find(obj, key);
        if (!v) return;
        if (!v->is_string()) return wrongType(path, key, "a string", *v);
        out = v->get<std::string>();
    }

    void flag(const json& obj, const char* key, bool& out, std::string_view path = {}) {
        const json* v = find(obj, key);
        if (!v) return;
        if (!v->is_boolean()) return wrongType(path, key, "true or false", *v);
        out = v->get<bool>();
    }

    void number(const json& obj, const char* key, double& out, double min, double max,
                std::string_view path = {}) {
        const json* v = find(obj, key);
        if (!v) return;
        if (!v->is_number()) return wrongType(path, key, "a number", *v);
        const double d = v->get<double>();
        // Written as a negated in-range test so that a NaN, which fails both comparisons, would be
        // refused too. A fill_rate of 1.5 is above the limit of 1, so out stays at 1 and the line
        // ends in "got 1.5; kept 1".
        if (!(d >= min && d <= max)) {
            problem(fmt::format("{}{} must be between {} and {}, got {}; kept {}", path, key, min,
                                max, shown(*v), out));
            return;
        }
        out = d;
    }

    void seed(const json& obj, const char* key, std::uint64_t& out, std::string_view path) {
        const json* v = find(obj, key);
        if (!v) return;
        // The library stores a parsed non-negative whole number as unsigned, so -1 and 1.0 are
        // both refused here, and large seeds are read without passing through a double.
        if (!v->is_number_unsigned())
            return wrongType(path, key, "a whole number of 0 or more", *v);
        out = v->get<std::uint64_t>();
    }

  private:
    // A value as a message shows it: containers by kind, never written out whole.
    static std::string shown(const json& v) {
        if (v.is_object()) return "an object";
        if (v.is_array()) return "a list";
        return engine::clipped(v.dump(), 60);
    }
    static const json* find(const json& obj, const char* key) {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }
    void wrongType(std::string_view path, const char* key, const char* wanted, const json& got) {
        problem(fmt::format("{}{} must be {}, got {}; kept the default", path, key, wanted,
                            shown(got)));
    }

    // Only a view: the string behind it must outlive the Reader. loadAdSettings passes a temporary
    // path string, which lasts until parseAdSettings has returned.
    std::string_view mSource;
    std::vector<std::string>& mProblems;
};
}  // namespace

AdSettingsLoad parseAdSettings(std::string_view text, std::string_view source) {
    AdSettingsLoad out;
    Reader r(source, out.problems);
    // Checked before parsing, so oversized text costs no parsing work.
    if (text.size() > engine::json::kMaxFileBytes) {
        r.problem("too large; using the default ad settings");
        return out;
    }
    std::string error;
    json root = engine::json::parseBounded(text, error);
    if (root.is_discarded()) {
        r.problem(fmt::format("not valid JSON ({}); using the default ad settings", error));
        return out;
    }
    if (!root.is_object()) {
        r.problem("must hold a JSON object; using the default ad settings");
        return out;
    }
    AdSettings& s = out.settings;
    r.text(root, "application_id", s.applicationId);
    r.text(root, "banner_unit_id", s.bannerUnitId);
    r.text(root, "interstitial_unit_id", s.interstitialUnitId);
    r.text(root, "rewarded_unit_id", s.rewardedUnitId);
    r.text(root, "video_game_id", s.videoGameId);
    r.flag(root, "use_test_ads", s.useTestAds);

    // A group that is not an object is reported once and skipped, so its fields keep their
    // defaults.
    if (auto it = root.find("test_ids"); it != root.end()) {
        if (!it->is_object()) {
            r.problem("test_ids must be an object; kept the defaults");
        } else {
            r.text(*it, "banner", s.testIds.banner, "test_ids.");
            r.text(*it, "interstitial", s.testIds.interstitial, "test_ids.");
            r.text(*it, "rewarded", s.testIds.rewarded, "test_ids.");
        }
    }
    if (auto it = root.find("simulation"); it != root.end()) {
        if (!it->is_object()) {
            r.problem("simulation must be an object; kept the defaults");
        } else {
            SimulationSettings& m = s.simulation;
            constexpr double kLong = 3600;
            r.number(*it, "fill_rate", m.fillRate, 0, 1, "simulation.");
            r.number(*it, "latency_seconds", m.latencySeconds, 0, kLong, "simulation.");
            r.flag(*it, "fail_to_load", m.failToLoad, "simulation.");
            r.flag(*it, "fail_to_show", m.failToShow, "simulation.");
            r.flag(*it, "throw_errors", m.throwErrors, "simulation.");
            r.number(*it, "interstitial_seconds", m.interstitialSeconds, 0, kLong, "simulation.");
            r.number(*it, "video_seconds", m.videoSeconds, 0, kLong, "simulation.");
            r.number(*it, "rewarded_seconds", m.rewardedSeconds, 0, kLong, "simulation.");
            r.flag(*it, "auto_close", m.autoClose, "simulation.");
            r.flag(*it, "answer_inside_calls", m.answerInsideCalls, "simulation.");
            r.seed(*it, "seed", m.seed, "simulation.");
        }
    }
    return out;
}

AdSettingsLoad loadAdSettings(const std::filesystem::path& file, engine::Log& log) {
    AdSettingsLoad out;
    std::string text, error;
    if (!engine::json::readTextFile(file, text, error)) {
        out.problems.push_back(
            fmt::format("{}: {}; using the default ad settings", file.string(), error));
    } else {
        out = parseAdSettings(text, file.string());
    }
    // parseAdSettings only collects problems; they are logged here, so a caller that parses text
    // directly has to report them itself.
    for (const auto& p : out.problems)
        log.warn(std::string_view(p));
    return out;
}

}  // namespace kits::ads
