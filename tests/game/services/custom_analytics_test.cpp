// The engine-service logger: one custom event per call, "Analytics Work" on success, and one
// retry whose result is written when the first attempt fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/services/custom_analytics.h"
#include "kits/analytics/analytics_binding.h"
#include "kits/analytics/analytics_sdk.h"

using game::services::CustomAnalytics;
using kits::analytics::AnalyticsBinding;
using kits::analytics::AnalyticsResult;

namespace {
// Answers each attempt from a script: a result, or a thrown failure.
class ScriptedService final : public kits::analytics::AnalyticsService {
  public:
    // The default is a plain success; when throws is set, result is not used.
    struct Answer {
        AnalyticsResult result = AnalyticsResult::Ok;
        bool throws = false;
    };
    std::vector<Answer> script;
    std::vector<std::string> attempts;

    // The name is stored before the answer is chosen, so an attempt that throws still counts.
    // Attempt 1 takes script[0], attempt 2 takes script[1], and attempts past the script's end
    // succeed, so an empty script gives a service that works every time.
    AnalyticsResult customEvent(std::string_view name) override {
        attempts.emplace_back(name);
        const Answer a = attempts.size() <= script.size() ? script[attempts.size() - 1] : Answer{};
        if (a.throws) throw std::runtime_error("service down");
        return a.result;
    }
};

// name also becomes the suffix of the test's name, where GoogleTest accepts only letters, digits
// and underscores. line is the whole log expected, not just a part of it.
struct RetryCase {
    const char* name;
    std::vector<ScriptedService::Answer> script;
    std::size_t attempts;
    std::string line;
};

class CustomAnalyticsRetry : public testing::TestWithParam<RetryCase> {};
}  // namespace

TEST_P(CustomAnalyticsRetry, RetriesOnceAndWritesTheSecondResult) {
    engine::World world;
    auto& service = world.addSystem<ScriptedService>();
    service.script = GetParam().script;
    // The CustomAnalytics calls are static and are given no world, so they reach this one through
    // the binding, which must stay alive while they run.
    AnalyticsBinding::Hold bound(world);
    CustomAnalytics::LevelComplete(3);
    EXPECT_EQ(service.attempts.size(), GetParam().attempts);
    for (const auto& a : service.attempts)
        EXPECT_EQ(a, "Completed_Level3");
    // The whole log is compared, so a failure followed by a retry must leave one line, not one for
    // each attempt.
    EXPECT_EQ(world.log().lines(), std::vector<std::string>{GetParam().line});
}

// A returned failure and a thrown one lead to the same retry. In throws_then_ok the first
// exception leaves no line of its own, so the log equals that of fails_then_ok; in throws_twice
// the second exception is caught and its text ends the line. The two results in fails_twice
// differ, which proves that the WriteFailed in the log comes from the second attempt.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomAnalyticsRetry,
    testing::Values(RetryCase{"first_ok", {{AnalyticsResult::Ok, false}}, 1, "Analytics Work"},
                    RetryCase{"fails_then_ok",
                              {{AnalyticsResult::WriteFailed, false}, {AnalyticsResult::Ok, false}},
                              2,
                              "Analytics: retried Completed_Level3: Ok"},
                    RetryCase{"fails_twice",
                              {{AnalyticsResult::AnalyticsDisabled, false},
                               {AnalyticsResult::WriteFailed, false}},
                              2,
                              "Analytics: retried Completed_Level3: WriteFailed"},
                    RetryCase{"throws_then_ok",
                              {{AnalyticsResult::Ok, true}, {AnalyticsResult::Ok, false}},
                              2,
                              "Analytics: retried Completed_Level3: Ok"},
                    RetryCase{"throws_twice",
                              {{AnalyticsResult::Ok, true}, {AnalyticsResult::Ok, true}},
                              2,
                              "Analytics: Error in Analytics: service down"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(CustomAnalyticsNames, PrefixPlusDecimalNumber) {
    engine::World world;
    auto& service = world.addSystem<ScriptedService>();
    AnalyticsBinding::Hold bound(world);
    // The number is joined on without padding or a range check, so -1 gives Failed_Level-1 and 0
    // gives Started_Level0. The first two calls take a complete name and pass it on unchanged,
    // keeping the space in Shop Open.
    const std::vector<std::pair<std::function<void()>, std::string>> calls = {
        {[] { CustomAnalytics::CustomEventModified("Shop Open"); }, "Shop Open"},
        {[] { CustomAnalytics::MainMenu("menu"); }, "menu"},
        {[] { CustomAnalytics::VehicleSelection(2); }, "Selected_Vehicle2"},
        {[] { CustomAnalytics::ModeSelection(1); }, "Selected_Mode1"},
        {[] { CustomAnalytics::LevelSelection(7); }, "Selected_Level7"},
        {[] { CustomAnalytics::LevelStarted(0); }, "Started_Level0"},
        {[] { CustomAnalytics::LevelPause(4); }, "Paused_Level4"},
        {[] { CustomAnalytics::LevelResume(4); }, "Resumed_Level4"},
        {[] { CustomAnalytics::LevelFail(-1); }, "Failed_Level-1"},
        {[] { CustomAnalytics::LevelComplete(12); }, "Completed_Level12"},
        {[] { CustomAnalytics::Restart(3); }, "Restarted_Level3"},
        {[] { CustomAnalytics::NextLevel(5); }, "Next_Level5"},
    };
    for (const auto& [call, name] : calls) {
        // Dropping the earlier attempts lets each row check its own call alone; it also restarts
        // the script's count, though with an empty script each answer is a success and no retry
        // follows.
        service.attempts.clear();
        call();
        EXPECT_EQ(service.attempts, std::vector<std::string>{name});
    }
    EXPECT_EQ(world.log().count("Analytics Work"), calls.size());
}

TEST(CustomAnalyticsNames, WithoutAServiceTheFailureIsLogged) {
    engine::World world;
    // The binding supplies a world to log to, but no service was added to it. The call ends in the
    // error line and nothing is thrown to the caller.
    AnalyticsBinding::Hold bound(world);
    CustomAnalytics::NextLevel(1);
    EXPECT_TRUE(
        world.log().contains("Analytics: Error in Analytics: no analytics service is installed"));
}
