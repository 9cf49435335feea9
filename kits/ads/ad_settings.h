#pragma once
// Ad settings from data/ads/ad_settings.json: the ids the game gives the two SDKs and how the
// desktop's simulated networks behave. A missing file, bad JSON or a bad field gives one
// clear line per problem; every field that could not be read keeps its default.
//
//   { "application_id": "...", "banner_unit_id": "...", "interstitial_unit_id": "...",
//     "rewarded_unit_id": "...", "video_game_id": "...", "use_test_ads": false,
//     "test_ids": { "banner": "...", "interstitial": "...", "rewarded": "..." },
//     "simulation": { "fill_rate": 1.0, "latency_seconds": 0.5, "fail_to_load": false,
//                     "fail_to_show": false, "throw_errors": false,
//                     "interstitial_seconds": 3, "video_seconds": 5, "rewarded_seconds": 5,
//                     "auto_close": false, "answer_inside_calls": false, "seed": 1 } }

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kits/ads/ad_network.h"

namespace engine {
class Log;
}

namespace kits::ads {

struct SimulationSettings {
    double fillRate = 1.0;           // chance that a load is served, 0..1
    double latencySeconds = 0.5;     // real seconds until a load reports back, 0 or more
    bool failToLoad = false;         // every load fails
    bool failToShow = false;         // every show fails
    bool throwErrors = false;        // every SDK call throws, as a broken SDK would
    double interstitialSeconds = 3;  // countdown before an interstitial may be closed
    double videoSeconds = 5;         // countdown of a plain video
    double rewardedSeconds = 5;      // countdown until a rewarded video pays out
    bool autoClose = false;          // close full-screen ads when the countdown ends
    // Load results, show failures and openings arrive inside the call that caused them, as
    // some real SDKs deliver them, instead of at the next tick.
    bool answerInsideCalls = false;
    std::uint64_t seed = 1;  // the networks' own random source
};

struct AdSettings {
    std::string applicationId;
    std::string bannerUnitId;
    std::string interstitialUnitId;
    std::string rewardedUnitId;
    std::string videoGameId;
    bool useTestAds = false;
    TestUnitIds testIds;
    SimulationSettings simulation;
};

struct AdSettingsLoad {
    AdSettings settings;
    std::vector<std::string> problems;  // empty when the file was read whole
};

// Reads settings from JSON text; `source` names it in the problem lines.
AdSettingsLoad parseAdSettings(std::string_view json, std::string_view source);
// Reads the file and writes each problem to the log.
AdSettingsLoad loadAdSettings(const std::filesystem::path& file, engine::Log& log);

}  // namespace kits::ads
