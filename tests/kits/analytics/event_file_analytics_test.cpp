// The desktop analytics layer: one JSON line per event, the queue before collection starts,
// the asynchronous dependency check, and files that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "kits/analytics/event_file_analytics.h"

using namespace kits::analytics;
namespace fs = std::filesystem;

namespace {
// Gives each test its own folder, a World and a clock that moves only when it is read, so that the
// files written can be compared exactly.
class EventFileAnalyticsTest : public testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder, so tests running at the same time do not write
        // into each other's files.
        dir = fs::temp_directory_path() /
              ("superhero-analytics-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left; old lines would otherwise upset the
        // counts.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Each reading of the clock adds 1.5 s, so the first event is stamped 1700000000 + 1.5 =
    // 1700000001.5. The lambda refers to the fixture, which therefore has to outlive its use.
    FileAnalytics install(const fs::path& path) {
        FileAnalytics a = installFileAnalytics(world, path);
        a.file.setClock([this] { return clock += 1.5; });
        return a;
    }
    // A file that does not exist gives an empty list, because the stream fails to open and the
    // loop never starts.
    std::vector<std::string> lines(const fs::path& path) const {
        std::vector<std::string> out;
        std::ifstream in(path);
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }

    fs::path dir;
    double clock = 1700000000;
    // Declared last and so destroyed first, while the clock that the installed service reads still
    // exists.
    engine::World world;
};
}  // namespace

TEST_F(EventFileAnalyticsTest, EachEventIsOneJsonLineInOrder) {
    // Neither dir nor "sub" exists at this point, so the writer has to create the missing folders.
    const fs::path path = dir / "sub" / "events.jsonl";
    FileAnalytics a = install(path);
    a.sdk.setAnalyticsCollectionEnabled(true);
    a.sdk.logEvent("level_started_0");
    EXPECT_EQ(a.service.customEvent("Started_Level0"), AnalyticsResult::Ok);
    a.sdk.logEvent("level_failed_Level_3");

    const auto got = lines(path);
    ASSERT_EQ(got.size(), 3u);
    // Compares the raw text once, which fixes the key order and the number format. The loop below
    // parses the lines and so checks only their values.
    EXPECT_EQ(got[0], R"({"time":1700000001.5,"source":"lumo","name":"level_started_0"})");
    const struct {
        const char* source;
        const char* name;
    } expected[] = {{"lumo", "level_started_0"},
                    {"custom", "Started_Level0"},
                    {"lumo", "level_failed_Level_3"}};
    for (std::size_t i = 0; i < got.size(); ++i) {
        const auto j = nlohmann::json::parse(got[i]);
        EXPECT_TRUE(j["time"].is_number());
        EXPECT_EQ(j["source"], expected[i].source);
        EXPECT_EQ(j["name"], expected[i].name);
    }
}

TEST_F(EventFileAnalyticsTest, NamesAreWrittenAsBuiltEvenWithOddCharacters) {
    const fs::path path = dir / "events.jsonl";
    FileAnalytics a = install(path);
    a.sdk.setAnalyticsCollectionEnabled(true);
    a.sdk.logEvent("level_started_Level 3 \"x\"");
    // Byte 0xff never occurs in valid UTF-8, and nlohmann's dump() throws on such text by default.
    // The test asks only that the line still parses, not what the name becomes.
    a.sdk.logEvent(std::string("bad\xff", 4));
    const auto got = lines(path);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(got[0])["name"], "level_started_Level 3 \"x\"");
    EXPECT_NO_THROW(nlohmann::json::parse(got[1]));
}

TEST_F(EventFileAnalyticsTest, EventsWaitForCollectionAndAreDroppedOnceItIsSwitchedOff) {
    const fs::path path = dir / "events.jsonl";
    FileAnalytics a = install(path);
    a.sdk.logEvent("first");
    a.sdk.logEvent("second");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(a.sdk.queued(), 2u);
    a.sdk.setAnalyticsCollectionEnabled(true);
    // Switching collection on writes the waiting events at once and in their order, ahead of
    // "third".
    EXPECT_EQ(a.sdk.queued(), 0u);
    a.sdk.logEvent("third");
    a.sdk.setAnalyticsCollectionEnabled(false);
    // Once collection has been switched off, an event is counted as dropped and not queued again,
    // unlike those logged before it was first switched on.
    a.sdk.logEvent("dropped");
    const auto got = lines(path);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(got[0])["name"], "first");
    EXPECT_EQ(nlohmann::json::parse(got[2])["name"], "third");
    EXPECT_EQ(a.sdk.dropped(), 1u);
}

TEST_F(EventFileAnalyticsTest, TheQueueKeepsTheNewestEvents) {
    FileAnalytics a = install({});
    const std::size_t extra = 5;
    // Five more events than the queue holds: e0 to e4 are pushed out and counted as dropped, which
    // leaves e5 at the front.
    for (std::size_t i = 0; i < FileAnalyticsSdk::kMaxQueued + extra; ++i)
        a.sdk.logEvent("e" + std::to_string(i));
    EXPECT_EQ(a.sdk.queued(), FileAnalyticsSdk::kMaxQueued);
    EXPECT_EQ(a.sdk.dropped(), extra);
    a.sdk.setAnalyticsCollectionEnabled(true);
    ASSERT_FALSE(a.file.recent().empty());
    EXPECT_EQ(a.file.recent().front().name, "e" + std::to_string(extra));
}

TEST_F(EventFileAnalyticsTest, TheDependencyCheckFinishesOnTheNextFrame) {
    FileAnalytics a = install({});
    a.sdk.setDependencyStatus(DependencyStatus::UnavailableOther);
    std::vector<DependencyStatus> seen;
    a.sdk.checkAndFixDependenciesAsync([&](DependencyStatus s) { seen.push_back(s); });
    EXPECT_TRUE(seen.empty());
    // The answer comes neither inside the call nor in this frame but in the second one, and the
    // third frame must not repeat it.
    world.frame(1.0 / 60);
    EXPECT_TRUE(seen.empty());
    world.frame(1.0 / 60);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], DependencyStatus::UnavailableOther);
    world.frame(1.0 / 60);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(EventFileAnalyticsTest, AFailingCheckCallbackIsLoggedNotThrown) {
    FileAnalytics a = install({});
    // The exception leaves the callback while a frame is running. It has to be caught there and
    // logged, or it would escape from world.frame().
    a.sdk.checkAndFixDependenciesAsync([](DependencyStatus) { throw AnalyticsError("boom"); });
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);
    EXPECT_TRUE(world.log().contains("Analytics: Error in Analytics: boom"));
}

TEST_F(EventFileAnalyticsTest, AnUnwritableFileThrowsFromTheSdkAndFailsTheService) {
    fs::create_directories(dir);
    { std::ofstream(dir / "plain-file") << "x"; }
    // A path under a plain file can never be made, whoever runs the test.
    const fs::path path = dir / "plain-file" / "events.jsonl";
    // Installing over an impossible path raises nothing; the trouble shows at the first write. The
    // SDK then throws with the path in its message, while the service turns the same failure into
    // a result code.
    FileAnalytics a = install(path);
    a.sdk.setAnalyticsCollectionEnabled(true);
    try {
        a.sdk.logEvent("level_started_0");
        FAIL() << "expected AnalyticsError";
    } catch (const AnalyticsError& e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(a.service.customEvent("Started_Level0"), AnalyticsResult::WriteFailed);
    // The file is still unwritable, yet an empty name gives InvalidData, so the name is judged
    // before any write is tried.
    EXPECT_EQ(a.service.customEvent(""), AnalyticsResult::InvalidData);

    // Installing again keeps the services already there.
    FileAnalytics b = installFileAnalytics(world, {});
    // The same address means that the second install handed back the existing SDK and did not
    // replace it.
    EXPECT_EQ(&b.sdk, &a.sdk);
}

TEST_F(EventFileAnalyticsTest, QueuedEventsLostToABadFileAreReported) {
    fs::create_directories(dir);
    { std::ofstream(dir / "plain-file") << "x"; }
    FileAnalytics a = install(dir / "plain-file" / "events.jsonl");
    a.sdk.logEvent("one");
    a.sdk.logEvent("two");
    try {
        // Switching on flushes the queue, and that write fails. The exception does not undo the
        // switch: collection stays on, the queue is empty and both events count as dropped.
        a.sdk.setAnalyticsCollectionEnabled(true);
        FAIL() << "expected AnalyticsError";
    } catch (const AnalyticsError& e) {
        EXPECT_NE(std::string(e.what()).find("(2 queued events lost)"), std::string::npos);
    }
    EXPECT_EQ(a.sdk.queued(), 0u);
    EXPECT_EQ(a.sdk.dropped(), 2u);
    EXPECT_TRUE(a.sdk.analyticsCollectionEnabled());
}

// Only the file name is replaced; the folder of the preference file is kept.
TEST(DefaultEventsPath, SitsBesideThePreferenceFile) {
    EXPECT_EQ(defaultEventsPath("/home/u/.local/share/superhero/prefs.sqlite"),
              fs::path("/home/u/.local/share/superhero/analytics_events.jsonl"));
}
