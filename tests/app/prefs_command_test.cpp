// `superhero prefs ...` never reports a change as done when the store did not keep it, and
// never touches anything at the path that is not a store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_runner.h"

namespace fs = std::filesystem;
using app::testing::lineCount;
using app::testing::runApp;
using app::testing::runAppAsNobody;

namespace {

class PrefsCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("superhero-prefs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all);
        prefs = (dir / "prefs.sqlite").string();
        ASSERT_EQ(runApp({"prefs", "set", "Coins", "250", "--prefs", prefs}).code, 0);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string coins() { return runApp({"prefs", "get", "Coins", "--prefs", prefs}).out; }

    fs::path dir;
    std::string prefs;
};

// Each subcommand and the exit code it owes when the store cannot take its change.
struct Subcommand {
    std::vector<std::string> args;
    bool writes;
};
const Subcommand kSubcommands[] = {
    {{"prefs", "list"}, false},
    {{"prefs", "get", "Coins"}, false},
    {{"prefs", "set", "Coins", "7"}, true},
    {{"prefs", "delete", "Coins"}, true},
    {{"prefs", "reset"}, true},
};

std::vector<std::string> with(std::vector<std::string> args, const std::string& prefs) {
    args.push_back("--prefs");
    args.push_back(prefs);
    return args;
}

}  // namespace

// Another process holds the write lock longer than the store waits: reads work, every write
// exits 3 with one line, and the store keeps its value.
TEST_F(PrefsCommand, HeldLockMakesEveryWriteFailWithOneLine) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const Subcommand& s : kSubcommands) {
        const auto r = runApp(with(s.args, prefs));
        EXPECT_EQ(r.code, s.writes ? 3 : 0) << s.args[1] << ": " << r.err;
        EXPECT_EQ(lineCount(r.err), s.writes ? 1 : 0) << s.args[1] << ": " << r.err;
        if (s.writes) {
            EXPECT_NE(r.err.find("was not saved"), std::string::npos) << r.err;
        }
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(coins(), "250\n");
}

// A store file nobody may write: the store cannot be used at all, so every subcommand exits 2
// with one line and the file keeps its bytes.
TEST_F(PrefsCommand, ReadOnlyStoreRefusesEverySubcommand) {
    fs::permissions(prefs, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const Subcommand& s : kSubcommands) {
        const auto r = runAppAsNobody(with(s.args, prefs));
        EXPECT_EQ(r.code, 2) << s.args[1] << ": " << r.err;
        EXPECT_EQ(lineCount(r.err), 1) << s.args[1] << ": " << r.err;
        EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
    }
    fs::permissions(prefs, fs::perms::owner_all);
    EXPECT_EQ(coins(), "250\n");
}

// Something that is not a file at the path is refused and left exactly as it is.
TEST_F(PrefsCommand, NonRegularPathIsRefusedAndLeftAlone) {
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = dir / "folder";
    fs::create_directory(folder);
    for (const fs::path& path : {fifo, folder}) {
        for (const Subcommand& s : kSubcommands) {
            const auto r = runApp(with(s.args, path.string()));
            EXPECT_EQ(r.code, 2) << path << " " << s.args[1];
            EXPECT_EQ(lineCount(r.err), 1) << r.err;
        }
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
    EXPECT_TRUE(fs::is_directory(folder) && fs::is_empty(folder));
}

TEST_F(PrefsCommand, KeysStartingWithADashAndHoldingControlBytes) {
    EXPECT_EQ(runApp({"prefs", "set", "--prefs", prefs, "--", "-speed", "-3"}).code, 0);
    EXPECT_EQ(runApp({"prefs", "get", "--prefs", prefs, "--", "-speed"}).out, "-3\n");
    const std::string sneaky = "Score\x1b[2J\nCoins";
    EXPECT_EQ(runApp({"prefs", "set", sneaky, "9", "--prefs", prefs}).code, 0);
    const auto list = runApp({"prefs", "list", "--prefs", prefs});
    EXPECT_EQ(list.out, "-speed = -3\nCoins = 250\nScore\\x1b[2J\\x0aCoins = 9\n");
    EXPECT_EQ(runApp({"prefs", "delete", "--prefs", prefs, "--", "-speed"}).code, 0);
    EXPECT_EQ(runApp({"prefs", "get", "--prefs", prefs, "--", "-speed"}).code, 1);
}

TEST_F(PrefsCommand, ALongValueIsCutInItsMessage) {
    const std::string huge(1 << 20, '9');
    const auto r = runApp({"prefs", "set", "Coins", huge, "--prefs", prefs});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(lineCount(r.err), 1);
    EXPECT_LT(r.err.size(), 300u) << r.err.substr(0, 300);
    EXPECT_EQ(coins(), "250\n");
}
