// Whatever the player types or a file holds, the game's own messages stay one short line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app_runner.h"

using app::testing::lineCount;
using app::testing::runApp;

// Passes megabytes of text through a scenario file, a scene name, a frame count and an option
// name, and expects each run to exit with 2 and a single line under 800 bytes. The scenario file
// and the prefs path sit in a temporary folder removed at the end.
TEST(LongInput, IsCutInTheMessagesThatQuoteIt) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("superhero-long-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "scenario.txt";
    // The closing x spoils the number only after 10 MiB of digits.
    std::ofstream(file) << "wait " << std::string(10 << 20, '7') << "x\n";
    const std::string huge(1 << 20, 'N');
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--scenario", file.string()},
        {"--headless", "--prefs", (dir / "prefs.sqlite").string(), "--scene", huge},
        {"--headless", "--frames", huge},
        {"--headless", "--bogus" + huge},
    };
    for (const auto& args : cases) {
        const auto r = runApp(args);
        EXPECT_EQ(r.code, 2) << args[1];
        EXPECT_EQ(lineCount(r.err), 1) << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 800u) << r.err.substr(0, 800);
    }
    std::filesystem::remove_all(dir);
}
