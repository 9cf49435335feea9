// Ad settings: the shipped file reads whole; bad data gives a clear line and keeps defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "kits/ads/ad_settings.h"

using namespace kits::ads;

namespace {
// Reads the root from the environment if it is set there. Otherwise it goes up from this source:
// the first parent is tests/kits/ads, the fourth is the root with the data folder.
std::filesystem::path sourceDir() {
    if (const char* dir = std::getenv("SUPERHERO_SOURCE_DIR")) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}
}  // namespace

TEST(AdSettingsFile, TheShippedSettingsReadWithoutProblems) {
    engine::Log log;
    const auto load = loadAdSettings(sourceDir() / "data/ads/ad_settings.json", log);
    // The message is built only when the expectation fails, which is when the list has a front
    // element to read.
    EXPECT_TRUE(load.problems.empty()) << load.problems.front();
    const AdSettings& s = load.settings;
    for (const std::string* id :
         {&s.applicationId, &s.bannerUnitId, &s.interstitialUnitId, &s.rewardedUnitId,
          &s.videoGameId, &s.testIds.banner, &s.testIds.interstitial, &s.testIds.rewarded})
        EXPECT_FALSE(id->empty());
    // Real and test banners must not share an id, or switching between them would change nothing.
    EXPECT_NE(s.bannerUnitId, s.testIds.banner);
    // The same bounds the parser enforces. A value outside them would already have shown up as a
    // problem above.
    EXPECT_GE(s.simulation.fillRate, 0.0);
    EXPECT_LE(s.simulation.fillRate, 1.0);
}

// Failure to read is not fatal: the caller gets usable defaults, one entry in the problem list,
// and the same news in the log it passed in.
TEST(AdSettingsFile, AMissingFileIsReportedAndDefaultsKept) {
    engine::Log log;
    const auto load = loadAdSettings("/nonexistent/ad_settings.json", log);
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_TRUE(log.contains(
        "/nonexistent/ad_settings.json: cannot be read; using the default ad settings"));
    EXPECT_EQ(load.settings.simulation.fillRate, 1.0);
    EXPECT_TRUE(load.settings.bannerUnitId.empty());
}

// Hostile documents: nesting far past any real file, a value of a megabyte.
const std::string kDeep =
    R"({"simulation": {"fill_rate": )" + std::string(100000, '[') + std::string(100000, ']') + "}}";
// The text is 1 << 20 = 1048576 characters long. Like its neighbours it is a namespace constant
// because the cases below keep bare pointers into it, which must remain valid until the tests run.
const std::string kLong = R"({"simulation": {"fill_rate": ")" + std::string(1 << 20, 'x') + "\"}}";
// The message quotes the value with its quotation marks, 1048578 bytes in all, and cuts it after
// 60: the opening mark and 59 letters. That leaves 1048518, the closing mark included.
const std::string kLongProblem = "ads.json: simulation.fill_rate must be a number, got \"" +
                                 std::string(59, 'x') +
                                 "... (1048518 more bytes); kept the default";

// Holds pointers only, so whatever a case names must outlive the whole run: string literals, or
// the constants above.
struct BadCase {
    const char* name;
    const char* json;
    const char* problem;
    const char* videoGameId;  // what the rest of the file gives
    double fillRate;
};

class AdSettingsBadData : public testing::TestWithParam<BadCase> {};

// Parsing takes the text and a name to put before each message, so no file or log is needed. Each
// case holds exactly one fault, and a second message would mean that one fault had been reported
// twice or had spoiled its neighbours.
TEST_P(AdSettingsBadData, NamesTheProblemAndKeepsTheRest) {
    const auto load = parseAdSettings(GetParam().json, "ads.json");
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_EQ(load.problems[0], GetParam().problem);
    // Whatever else the file held is read; the bad field keeps its default.
    EXPECT_EQ(load.settings.videoGameId, GetParam().videoGameId);
    // Exact comparison works because the rates expected here, 1 and 0.25, have exact binary forms.
    EXPECT_EQ(load.settings.simulation.fillRate, GetParam().fillRate);
    // Holds for every case, since none gives a valid latency: the only one that sets it gives -2,
    // which is refused.
    EXPECT_EQ(load.settings.simulation.latencySeconds, SimulationSettings{}.latencySeconds);
}

// Two kinds of fault are mixed here. A text that isn't valid JSON, is nested too deep or isn't an
// object loses everything, so even the game id is empty. A bad field loses only itself: "v1"
// survives beside it. Refused numbers aren't clamped to the nearest bound: a latency of -2 goes
// back to 0.5, not to 0. The number 1e400 is too large for a double, so it already fails as JSON,
// before any range check. Case names become test names and must stay unique, with letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdSettingsBadData,
    testing::Values(
        BadCase{"not_json", "{ fill_rate: ",
                "ads.json: not valid JSON (parse error at line 1, column 4: syntax error while "
                "parsing object key - invalid literal; last read: '{ fi'; expected string "
                "literal); using the default ad settings",
                "", 1},
        BadCase{"overflow", R"({"simulation": {"fill_rate": 1e400}})",
                "ads.json: not valid JSON (number overflow parsing '1e400'); using the default "
                "ad settings",
                "", 1},
        BadCase{"deep_nesting", kDeep.c_str(),
                "ads.json: not valid JSON (nested deeper than 64 levels); using the default ad "
                "settings",
                "", 1},
        BadCase{"nested_value", R"({"video_game_id": "v1", "banner_unit_id": [[{"a": [1]}]]})",
                "ads.json: banner_unit_id must be a string, got a list; kept the default", "v1", 1},
        BadCase{"long_value", kLong.c_str(), kLongProblem.c_str(), "", 1},
        BadCase{"array", "[1, 2]",
                "ads.json: must hold a JSON object; using the default ad settings", "", 1},
        BadCase{"fill_rate_above_one",
                R"({"video_game_id": "v1", "simulation": {"fill_rate": 1.5}})",
                "ads.json: simulation.fill_rate must be between 0 and 1, got 1.5; kept 1", "v1", 1},
        BadCase{
            "negative_latency",
            R"({"video_game_id": "v1", "simulation": {"latency_seconds": -2, "fill_rate": 0.25}})",
            "ads.json: simulation.latency_seconds must be between 0 and 3600, got -2; kept 0.5",
            "v1", 0.25},
        BadCase{"fill_rate_text", R"({"simulation": {"fill_rate": "high"}})",
                "ads.json: simulation.fill_rate must be a number, got \"high\"; kept the default",
                "", 1},
        BadCase{"id_number", R"({"video_game_id": "v1", "banner_unit_id": 5})",
                "ads.json: banner_unit_id must be a string, got 5; kept the default", "v1", 1},
        BadCase{"switch_text", R"({"simulation": {"fail_to_load": "yes"}})",
                "ads.json: simulation.fail_to_load must be true or false, got \"yes\"; kept the "
                "default",
                "", 1},
        BadCase{"test_ids_list", R"({"video_game_id": "v1", "test_ids": ["a"]})",
                "ads.json: test_ids must be an object; kept the defaults", "v1", 1},
        BadCase{"negative_seed", R"({"simulation": {"seed": -1}})",
                "ads.json: simulation.seed must be a whole number of 0 or more, got -1; kept the "
                "default",
                "", 1}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The ids all differ from each other, so two fields read into each other's place would show. The
// rate and latency also differ from their defaults of 1 and 0.5, so a field that was skipped can't
// pass for one that was read.
TEST(AdSettingsParse, ReadsEveryField) {
    const auto load = parseAdSettings(R"({
        "application_id": "app", "banner_unit_id": "b", "interstitial_unit_id": "i",
        "rewarded_unit_id": "r", "video_game_id": "v", "use_test_ads": true,
        "test_ids": {"banner": "tb", "interstitial": "ti", "rewarded": "tr"},
        "simulation": {"fill_rate": 0.5, "latency_seconds": 2, "fail_to_load": true,
                       "fail_to_show": true, "throw_errors": true, "interstitial_seconds": 1,
                       "video_seconds": 2, "rewarded_seconds": 3, "auto_close": true,
                       "seed": 9}})",
                                      "x");
    // Stops here on any problem, as the field checks below would then only repeat it.
    ASSERT_TRUE(load.problems.empty());
    const AdSettings& s = load.settings;
    EXPECT_EQ(s.applicationId, "app");
    EXPECT_EQ(s.bannerUnitId, "b");
    EXPECT_EQ(s.interstitialUnitId, "i");
    EXPECT_EQ(s.rewardedUnitId, "r");
    EXPECT_EQ(s.videoGameId, "v");
    EXPECT_TRUE(s.useTestAds);
    EXPECT_EQ(s.testIds.banner, "tb");
    EXPECT_EQ(s.testIds.interstitial, "ti");
    EXPECT_EQ(s.testIds.rewarded, "tr");
    EXPECT_EQ(s.simulation.fillRate, 0.5);
    EXPECT_EQ(s.simulation.latencySeconds, 2);
    EXPECT_TRUE(s.simulation.failToLoad);
    EXPECT_TRUE(s.simulation.failToShow);
    EXPECT_TRUE(s.simulation.throwErrors);
    // The three durations are 1, 2 and 3 so that a mix-up between the kinds of ad is caught.
    EXPECT_EQ(s.simulation.interstitialSeconds, 1);
    EXPECT_EQ(s.simulation.videoSeconds, 2);
    EXPECT_EQ(s.simulation.rewardedSeconds, 3);
    EXPECT_TRUE(s.simulation.autoClose);
    EXPECT_EQ(s.simulation.seed, 9u);
}
