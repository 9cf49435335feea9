// The analytics vocabulary: event names (spaces kept or replaced as each operation says),
// the debug lines, the events file, failures swallowed, and the collection switched on by
// the ads manager once the SDK's check has finished.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "ads_test_scene.h"
#include "engine/core/world.h"
#include "game/services/lumo_custom_analytics.h"
#include "game/state/global_script.h"
#include "kits/analytics/analytics_binding.h"
#include "kits/analytics/event_file_analytics.h"

using namespace game::services;
using L = LumoCustomAnalytics;
using kits::analytics::AnalyticsBinding;
namespace fs = std::filesystem;

namespace {
class LumoAnalyticsTest : public testing::Test {
  protected:
    LumoAnalyticsTest()
        : analytics(kits::analytics::installFileAnalytics(world, {})), bound(world) {
        // While collection is off the SDK queues events, so without this line they would not reach
        // the file's recent list and sent() would come back empty.
        analytics.sdk.setAnalyticsCollectionEnabled(true);
        L::ConsentValue = -1;
    }
    // ConsentValue and CurrLevelIndex are static and would carry one test's values into the next.
    ~LumoAnalyticsTest() override {
        L::ConsentValue = -1;
        game::state::Global_Script::CurrLevelIndex = 0;
    }
    // Looks at what has passed through the SDK to the file logger, so events still waiting in the
    // queue do not appear here.
    std::vector<std::string> sent() const {
        std::vector<std::string> names;
        for (const auto& e : analytics.file.recent())
            names.push_back(e.name);
        return names;
    }

    // The order of these members matters: analytics is installed into world and bound points to
    // it, so they are built in this order and torn down in reverse, ending the binding before its
    // world goes.
    engine::World world;
    kits::analytics::FileAnalytics analytics;
    AnalyticsBinding::Hold bound;
};

// One row of the vocabulary table: after call has run once, event must be the only event sent and
// lines the entire log. The two are given apart because their spelling can differ: for Level 3 the
// event is level_started_Level 3, while the debug line has level_startedLevel 3.
struct EventCase {
    const char* name;
    std::function<void()> call;
    const char* event;
    std::vector<std::string> lines;  // in order
};

class LumoEvents : public LumoAnalyticsTest, public testing::WithParamInterface<EventCase> {};
}  // namespace

TEST_P(LumoEvents, SendTheNameAndWriteTheLines) {
    const EventCase& c = GetParam();
    c.call();
    EXPECT_EQ(sent(), std::vector<std::string>{c.event});
    EXPECT_EQ(world.log().lines(), c.lines);
}

// The rows fix which operations keep spaces. The one-argument logLevelStarted, logLevelStartedFree
// and logNotificationOpened keep them; the failed, vehicle, paused, design and three-argument rows
// turn each space into an underscore, so two spaces give two underscores. With three arguments the
// event is built from the second and third: City, Level 3 and 7 give level_started_Level_3_7,
// without City.
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, LumoEvents,
    testing::Values(
        EventCase{"started_keeps_spaces",
                  [] { L::logLevelStarted("Level 3"); },
                  "level_started_Level 3",
                  {"level  Level 3", "Analytics: level_startedLevel 3",
                   "Analytics: logLevelStarted:Level 3"}},
        EventCase{"started_career",
                  [] { L::logLevelStarted("3"); },
                  "level_started_3",
                  {"level  3", "Analytics: level_started3", "Analytics: logLevelStarted:3"}},
        EventCase{"started_free_mode",
                  [] {
                      // The index is set inside the call, so Free_Mode2 is put together when the
                      // test runs; the fixture's destructor sets the index back to 0.
                      game::state::Global_Script::CurrLevelIndex = 2;
                      L::logLevelStarted(
                          "Free_Mode" + std::to_string(game::state::Global_Script::CurrLevelIndex));
                  },
                  "level_started_Free_Mode2",
                  {"level  Free_Mode2", "Analytics: level_startedFree_Mode2",
                   "Analytics: logLevelStarted:Free_Mode2"}},
        EventCase{"started_free",
                  [] { L::logLevelStartedFree("Mode 1"); },
                  "level_started_Free_Mode 1",
                  {"level  Mode 1", "Analytics: level_started_FreeMode 1",
                   "Analytics: logLevelStartedFree:Mode 1"}},
        EventCase{"selection",
                  [] { L::logLevelSelection("4"); },
                  "level_selection_4",
                  {"level  4", "Analytics: level_selection4", "Analytics: logLevelSelection:4"}},
        EventCase{"notification",
                  [] { L::logNotificationOpened("daily gift"); },
                  "Open_daily gift",
                  {"level  daily gift", "Analytics: Open_daily gift"}},
        EventCase{"started_three_args",
                  [] { L::logLevelStarted("City", "Level 3", 7); },
                  "level_started_Level_3_7",
                  {"Analytics: level_startedLevel_3_7"}},
        EventCase{"failed_replaces_spaces",
                  [] { L::logLevelFailed("Level 3"); },
                  "level_failed_Level_3",
                  {"Analytics: level_failed_Level_3"}},
        EventCase{
            "failed_three_args",
            [] { L::logLevelFailed("City", "Level 3", 7); },
            "level_failed_Level_3_7",
            {"Analytics: level_failed_Level_3_7", "Analytics: logLevelFailed:City:Level_3:7"}},
        EventCase{"vehicle",
                  [] { L::logSelectVehicle("Fire Truck"); },
                  "select_vehicle_Fire_Truck",
                  {"Analytics: select_vehicle_Fire_Truck"}},
        EventCase{
            "next", [] { L::logLevelNext("5"); }, "level_next_5", {"Analytics: level_next_5"}},
        EventCase{"completed",
                  [] { L::logLevelCompleted("Free_Mode0"); },
                  "level_completed_Free_Mode0",
                  {"Analytics: level_completed_Free_Mode0"}},
        EventCase{"completed_three_args",
                  [] { L::logLevelCompleted("City", "a b", 2); },
                  "level_completed_a_b_2",
                  {"Analytics: level_completed_a_b_2"}},
        EventCase{"paused",
                  [] { L::logLevelPaused("Level 3"); },
                  "level_Paused_Level_3",
                  {"Analytics: level_Paused_Level_3"}},
        EventCase{"design_event",
                  [] { L::logDesignEvent("shop opened  twice"); },
                  "shop_opened__twice",
                  {"Analytics: shop_opened__twice"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(LumoAnalyticsTest, AnUnwritableEventsFileIsLoggedAndTheCallerGoesOn) {
    const fs::path dir = fs::temp_directory_path() / "superhero-lumo-unwritable";
    // A run that stopped half way may have left the directory behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    { std::ofstream(dir / "plain-file") << "x"; }
    // plain-file is a regular file, so a path that uses it as a directory cannot be opened by any
    // user. Removing write permission would not be enough, since root can write regardless.
    analytics.file.setPath(dir / "plain-file" / "events.jsonl");
    L::logLevelStarted("2");
    L::logLevelFailed("2");
    const std::string error = "Analytics: Error in Analytics: cannot write events file " +
                              (dir / "plain-file" / "events.jsonl").string() + ": Not a directory";
    // logLevelStarted writes its level line before it sends, so that line is present, while the
    // lines that follow a successful send are missing. The second error shows that the first
    // failure did not stop the next call.
    EXPECT_EQ(world.log().lines(), (std::vector<std::string>{"level  2", error, error}));
    fs::remove_all(dir);
}

TEST_F(LumoAnalyticsTest, EventsReachTheFileAsJsonLines) {
    const fs::path path = fs::temp_directory_path() / "superhero-lumo-events.jsonl";
    // A file left from an earlier run could add its own lines to the names read below.
    fs::remove(path);
    analytics.file.setPath(path);
    L::logLevelStarted("0");
    L::logLevelCompleted("0");
    std::ifstream in(path);
    std::vector<std::string> names;
    // Each line is parsed by itself, so an event spread over several lines, or two events on one
    // line, would fail here.
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        EXPECT_EQ(j["source"], "lumo");
        names.push_back(j["name"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"level_started_0", "level_completed_0"}));
    fs::remove(path);
}

TEST_F(LumoAnalyticsTest, OfflineTheLoggersStillRecordLocally) {
    // Going offline does not stop the loggers themselves: collection was already switched on by
    // the fixture, so the event is recorded at once. It is the ads manager that leaves collection
    // off when it starts offline.
    world.device().setOffline(true);
    L::logLevelPaused("1");
    EXPECT_EQ(sent(), std::vector<std::string>{"level_Paused_1"});
    EXPECT_TRUE(world.log().contains("Analytics: level_Paused_1"));
}

TEST_F(LumoAnalyticsTest, TheConsentValueIsReReadWhileItIsOneOrLess) {
    EXPECT_EQ(L::ConsentValue, -1);
    // The cache starts at -1, so this call reads the preference, which is unset and gives 0. A
    // cached 1 is still low enough to be read again, so the 5 is picked up; 5 is above 1, so the 0
    // stored after it is no longer seen.
    EXPECT_EQ(L::getConsentValue(), 0);
    world.prefs().setInt("ConsentValue", 1);
    EXPECT_EQ(L::getConsentValue(), 1);
    world.prefs().setInt("ConsentValue", 5);
    EXPECT_EQ(L::getConsentValue(), 5);
    world.prefs().setInt("ConsentValue", 0);
    EXPECT_EQ(L::getConsentValue(), 5);  // cached above 1
    // Events go out whatever it is.
    L::logLevelNext("1");
    EXPECT_EQ(sent().size(), 1u);
}

TEST(LumoAnalyticsUnbound, DoesNothingAndDoesNotFail) {
    // The checks below mean something only when no binding is left from an earlier test, so the
    // test stops here if there is one.
    ASSERT_EQ(AnalyticsBinding::current(), nullptr);
    L::logLevelStarted("1");
    L::logLevelFailed("x", "y", 1);
    // With no bound world there are no preferences to read, so the cached value comes back as it
    // is, whatever an earlier test left in it.
    EXPECT_EQ(L::getConsentValue(), L::ConsentValue);
}

TEST(LumoAnalyticsUnbound, WithoutAnSdkTheFailureIsLogged) {
    engine::World world;
    // Here, unlike in the test above, there is a world to log to but no SDK in it, so the failure
    // leaves a line instead of passing silently.
    AnalyticsBinding::Hold bound(world);
    L::logLevelFailed("1");
    EXPECT_EQ(
        world.log().lines(),
        (std::vector<std::string>{"Analytics: Error in Analytics: no analytics SDK is installed"}));
}

TEST(AnalyticsBindingOrder, TheNewestLiveBindingWins) {
    engine::World a, b;
    AnalyticsBinding::Hold first(a);
    {
        // Bindings nest: b is current while second lives, and the end of the inner scope brings
        // back a rather than leaving no binding.
        AnalyticsBinding::Hold second(b);
        EXPECT_EQ(AnalyticsBinding::current(), &b);
    }
    EXPECT_EQ(AnalyticsBinding::current(), &a);
}

namespace {
class CollectionSwitch : public adstest::AdsWorld {};
}  // namespace

TEST_F(CollectionSwitch, TheManagerSwitchesCollectionOnOnceTheCheckHasFinished) {
    // The status is a failure, yet collection comes on below: the manager waits for the check to
    // finish, not for a good result, and writes the status to the log.
    analytics->sdk.setDependencyStatus(kits::analytics::DependencyStatus::UnavailableMissing);
    start();
    ASSERT_EQ(AnalyticsBinding::current(), &world);
    // Sent at the first scene's start: queued until collection is on.
    L::logLevelStarted("0");
    EXPECT_FALSE(analytics->sdk.analyticsCollectionEnabled());
    // start() has run one frame and the check's answer takes effect in the next one, so the event
    // waits in the queue. The frame below switches collection on and lets the queued event through
    // to the file.
    EXPECT_EQ(analytics->sdk.queued(), 1u);
    world.frame(kDt);
    EXPECT_TRUE(analytics->sdk.analyticsCollectionEnabled());
    EXPECT_TRUE(world.log().contains("QV >> Lumo:Dependencies:UnavailableMissing"));
    ASSERT_EQ(analytics->file.recent().size(), 1u);
    EXPECT_EQ(analytics->file.recent().front().name, "level_started_0");
}

TEST_F(CollectionSwitch, OfflineAtStartCollectionStaysOffAndEventsWait) {
    world.device().setOffline(true);
    start();
    // One second is ten frames, well past the second frame in which collection comes on when the
    // device is online.
    run(1);
    EXPECT_FALSE(analytics->sdk.analyticsCollectionEnabled());
    L::logLevelStarted("0");
    // The event is held in the queue rather than dropped, and nothing reaches the file while
    // collection is off.
    EXPECT_EQ(analytics->sdk.queued(), 1u);
    EXPECT_TRUE(analytics->file.recent().empty());
}

TEST_F(CollectionSwitch, TheBindingEndsWithTheManager) {
    start();
    ASSERT_EQ(AnalyticsBinding::current(), &world);
    // The object is destroyed at once, so the binding can be checked without running another
    // frame. If it outlived the manager, the static loggers would go on using a world whose
    // manager is gone.
    world.destroyImmediate(game::services::TessaryAdsManager::Instance->gameObject());
    EXPECT_EQ(AnalyticsBinding::current(), nullptr);
}
