// The executable end to end: arguments, the prefs subcommand, the demo loop, a damaged store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"

namespace fs = std::filesystem;

namespace {

// Calls the game's entry point inside the test process with both output streams captured, then
// checks the exit code, the printed text and the files left on disk. Each test gets an empty
// directory and a path for a prefs store, which does not exist until a run or the test itself
// creates it. The runs of one test meet in that store, so their order matters: a key has to be set
// before a later run can read it back, and deleting the file starts over.
class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the test name does
        // the same for tests within one program.
        dir = fs::temp_directory_path() /
              ("superhero-app-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a directory left by a killed run could carry an old store
        // into this test.
        fs::remove_all(dir);
        fs::create_directories(dir);
        prefs = (dir / "prefs.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Result {
        int code;
        std::string out, err;
    };
    // The arguments come by value because argv points into these strings. The program name goes in
    // first: inserting it after the pointers were taken would move the strings and leave the
    // pointers dangling.
    Result run(std::vector<std::string> args) {
        args.insert(args.begin(), "superhero");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Both captures must be fetched after each call, since that also gives the streams back;
        // gtest allows one capture per stream at a time, so the next run depends on it.
        const int code = app::run(static_cast<int>(argv.size()), argv.data());
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        return {code, out, err};
    }
    // A file that cannot be opened reads as an empty string, so two missing logs would compare
    // equal; the headless test therefore also looks for known lines in the first one.
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    std::string prefs;
};

}  // namespace

TEST_F(CommandLine, WrongArgumentsExitNonZeroWithOneLine) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--frames", "many"},
        {"--fixed-dt", "0"},
        {"--scene", "Nowhere", "--headless", "--prefs", prefs},
        {"prefs"},
        {"prefs", "set", "Coins"},
        {"--scenario", (dir / "missing.txt").string()},
        {"--today", "2026-02-30"},
        {"--today", "tomorrow"},
    };
    for (const auto& args : bad) {
        const Result r = run(args);
        EXPECT_NE(r.code, 0) << args[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(r.err.rfind("superhero: ", 0), 0u) << r.err;
    }
    EXPECT_NE(run({"--scene", "Nowhere", "--headless", "--prefs", prefs}).err.find("CareerMode"),
              std::string::npos)
        << "the message lists the scenes of the build";
}

TEST_F(CommandLine, PrefsSubcommandReadsAndWritesTheStore) {
    EXPECT_EQ(run({"prefs", "set", "Coins", "250", "--prefs", prefs}).code, 0);
    // Options may also stand before the subcommand, and -3 has to be taken as a value rather than
    // as an option.
    EXPECT_EQ(run({"--prefs", prefs, "prefs", "set", "CareerLevel", "-3"}).code, 0);
    EXPECT_EQ(run({"prefs", "get", "Coins", "--prefs", prefs}).out, "250\n");
    // Coins was stored first but is listed second, so the listing does not follow the order of
    // writing.
    EXPECT_EQ(run({"prefs", "list", "--prefs", prefs}).out, "CareerLevel = -3\nCoins = 250\n");

    // One more than the largest 32-bit int, 2147483647. The read that follows shows the refused
    // write left 250 in place.
    const Result notInt = run({"prefs", "set", "Coins", "2147483648", "--prefs", prefs});
    EXPECT_EQ(notInt.code, 2);
    EXPECT_EQ(run({"prefs", "get", "Coins", "--prefs", prefs}).out, "250\n");

    EXPECT_EQ(run({"prefs", "delete", "Coins", "--prefs", prefs}).code, 0);
    // Asking for a key that is not there exits with 1, apart from the 2 given for a bad value.
    EXPECT_EQ(run({"prefs", "get", "Coins", "--prefs", prefs}).code, 1);
    EXPECT_EQ(run({"prefs", "reset", "--prefs", prefs}).code, 0);
    EXPECT_EQ(run({"prefs", "list", "--prefs", prefs}).out, "");
}

TEST_F(CommandLine, AHeadlessRunFollowsTheBuildAndRepeatsExactly) {
    const fs::path log1 = dir / "run1.log", log2 = dir / "run2.log";
    const fs::path events = dir / "events.jsonl";
    // A later run: the first run's consent card would wait for an answer.
    ASSERT_EQ(run({"prefs", "set", "Consent", "1", "--prefs", prefs}).code, 0);
    ASSERT_EQ(run({"--headless", "--seconds", "5", "--prefs", prefs, "--log", log1.string(),
                   "--events", events.string()})
                  .code,
              0);
    // Whatever the first run saved would change the second one's start, so the store is rebuilt
    // with the consent alone.
    fs::remove(prefs);
    ASSERT_EQ(run({"prefs", "set", "Consent", "1", "--prefs", prefs}).code, 0);
    ASSERT_EQ(run({"--headless", "--frames", "300", "--prefs", prefs, "--log", log2.string(),
                   "--events", events.string()})
                  .code,
              0);
    const std::string text = read(log1);
    // The splash hands over to the next scene of the build after 4 s.
    for (const char* line :
         {"Loading scene Splash", "initialized PlayerPrefManager", "Loading scene MainMenu"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text, read(log2)) << "5 s at 1/60 s is the same run as 300 frames";
}

TEST_F(CommandLine, ADamagedStoreIsMovedAsideAndTheGameStillStarts) {
    {
        // The inner scope closes the stream, so the bytes are on disk before the game opens the
        // file.
        std::ofstream garbage(prefs, std::ios::binary);
        garbage << "this is not a database, just bytes the player's disk mangled";
    }
    const Result r = run({"--headless", "--frames", "3", "--prefs", prefs});
    EXPECT_EQ(r.code, 0);
    int movedAside = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("prefs.sqlite.broken-") == 0) {
            ++movedAside;
            EXPECT_EQ(read(e.path()),
                      "this is not a database, just bytes the player's disk mangled");
        }
    // Exactly one file with the original bytes: the damaged store is kept, and kept once. The set
    // and get after it show the old path works as a store again.
    EXPECT_EQ(movedAside, 1);
    EXPECT_EQ(run({"prefs", "set", "Coins", "5", "--prefs", prefs}).code, 0);
    EXPECT_EQ(run({"prefs", "get", "Coins", "--prefs", prefs}).out, "5\n");
}
