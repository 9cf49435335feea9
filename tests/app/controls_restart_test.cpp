// A key given to an action on the controls screen is saved with the player's bindings, so the
// next start of the game plays with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app_runner.h"
#include "scenes/data_files.h"

namespace fs = std::filesystem;

TEST(ControlsRestart, ARebindingSurvivesARestartAndDrivesTheHero) {
    const fs::path dir =
        fs::temp_directory_path() / ("superhero_controls_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path scenarios = scenes::dataRoot().parent_path() / "tests" / "scenarios";
    const auto common = [&](const fs::path& script) {
        return std::vector<std::string>{"--headless",
                                        "--scenario",
                                        script.string(),
                                        "--prefs",
                                        (dir / "prefs.sqlite").string(),
                                        "--events",
                                        (dir / "events.jsonl").string()};
    };
    // The second start walks with I alone; on a store that never rebound, I does nothing.
    const fs::path walk = dir / "walk_with_i.txt";
    std::ofstream(walk) << "pref CareerMode 1\npref CareerLevel 1\npref UnlockLevel 1\n"
                           "scene CareerMode\n"
                           "until active gameCanvas/statementPanel/startBtnBottm within 10\n"
                           "press gameCanvas/statementPanel/startBtnBottm\nwait 0.5\n"
                           "mark hero\nhold I\nwait 2\nrelease I\nexpect moved hero > 4\n";
    const auto before = app::testing::runAppInChild(common(walk));
    EXPECT_EQ(before.code, 1) << "I walks before any rebinding:\n" << before.out;

    const auto first =
        app::testing::runAppInChild(common(scenarios / "controls_rebind_drives_hero.txt"));
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_TRUE(fs::exists(dir / "bindings.json"));
    const auto second = app::testing::runAppInChild(common(walk));
    EXPECT_EQ(second.code, 0) << second.out;
    fs::remove_all(dir);
}
