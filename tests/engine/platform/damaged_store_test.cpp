// What the game does when the preference file is damaged, foreign, unreachable, or its
// writer is killed: it always starts, and no old byte is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/sqlite_preference_store.h"
#include "temp_folder.h"

namespace engine::platform {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::runWithoutWriteAccess;
using testing::TempFolder;
using testing::writeBytes;

// The open call returns the same interface for a file store and for the fallback in memory, so
// only the dynamic type tells which one a test got.
bool isSqliteStore(const std::unique_ptr<PreferenceStore>& store) {
    return dynamic_cast<SqlitePreferenceStore*>(store.get()) != nullptr;
}

// True when name is base moved aside: base.broken-YYYYMMDD-HHMMSS, maybe with -N after it.
bool isBrokenName(std::string_view name, std::string_view base) {
    // An empty string is not a number here, so a name that ends in a bare dash is refused.
    const auto digits = [](std::string_view s) {
        return !s.empty() &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string prefix = std::string(base) + ".broken-";
    if (name.substr(0, prefix.size()) != prefix) return false;
    std::string_view stamp = name.substr(prefix.size());
    // The stamp is 8 digits, a dash and 6 digits, 15 characters in all. The length is checked
    // first so that the indexing and substr calls below stay in range.
    if (stamp.size() < 15 || stamp[8] != '-' || !digits(stamp.substr(0, 8)) ||
        !digits(stamp.substr(9, 6)))
        return false;
    const std::string_view suffix = stamp.substr(15);
    // A counter such as -1 is accepted, while -wal and -shm fail the digit test. That is what
    // keeps moved side files out of the list.
    return suffix.empty() || (suffix[0] == '-' && digits(suffix.substr(1)));
}

// Moved-aside main files next to path (side files excluded).
std::vector<fs::path> brokenFiles(const fs::path& path) {
    std::vector<fs::path> out;
    const std::string base = path.filename().string();
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        if (isBrokenName(entry.path().filename().string(), base)) out.push_back(entry.path());
    }
    // Directory iteration has no set order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// The same size and seed give the same bytes each time, so a test can rebuild the expected content
// instead of keeping it.
std::string garbage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(random() & 0xff);
    return bytes;
}

// The store is closed when the function returns, so callers can cut, copy or alter the file
// afterwards.
void writeValidStore(const fs::path& path, int keys) {
    auto store = openPreferenceStore(path, nullptr);
    ASSERT_TRUE(isSqliteStore(store));
    for (int i = 0; i < keys; ++i)
        store->setInt("mission.score." + std::to_string(i), i);
}

// Uses SQLite directly, without the store's own checks, to make files the store would not write
// itself.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Each case leaves something unusable at the path; `sides` lists side files it made too.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::vector<const char*> sides;
};

// The cases run from bytes that are no database at all, through cut copies of real stores, to
// sound databases that belong to something else. All of them must end the same way: moved aside
// whole and replaced.
const Damage kDamages[] = {
    {"GarbageBytes", [](const fs::path& p) { writeBytes(p, garbage(12288, 1)); }, {}},
    {"EmptyFile", [](const fs::path& p) { writeBytes(p, ""); }, {}},
    {"ForeignSqliteDatabaseWithItsWal",
     [](const fs::path& p) {
         // When the last connection closes, SQLite normally folds the WAL into the database and
         // deletes it, so the side file has to be written after this call.
         runSql(p, "PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1);");
         // Stands for the WAL a crashed writer of that other program left behind.
         writeBytes(fs::path(p.string() + "-wal"), garbage(4128, 5));
     },
     {"-wal"}},
    {"GarbageWithSideFiles",
     [](const fs::path& p) {
         writeBytes(p, garbage(8192, 2));
         writeBytes(fs::path(p.string() + "-wal"), garbage(4128, 3));
         writeBytes(fs::path(p.string() + "-shm"), garbage(32768, 4));
     },
     {"-wal", "-shm"}},
    {"TruncatedStore",
     [](const fs::path& p) {
         writeValidStore(p, 3000);
         // Keeps the first 60 percent and 123 bytes more: a file of 100000 bytes would be cut to
         // 60123. The header survives, so the damage lies deeper than the first bytes.
         fs::resize_file(p, fs::file_size(p) * 6 / 10 + 123);
     },
     {}},
    {"TruncatedStoreWithItsWal",
     [](const fs::path& p) {
         // A copy taken while the game ran: the newest writes are only in the WAL.
         auto source = p.parent_path() / "running.sqlite";
         // This store must stay open until both files are copied, since closing it would normally
         // empty and remove the WAL. Its name does not start with that of the tested file, so it
         // is never counted as a moved one.
         auto store = openPreferenceStore(source, nullptr);
         for (int i = 0; i < 3000; ++i)
             store->setInt("mission.score." + std::to_string(i), i);
         store->idle();
         for (int i = 0; i < 50; ++i)
             store->setInt("late." + std::to_string(i), i);
         // Main file and WAL are copied as a pair with no write between them; only the copy of the
         // main file is cut afterwards.
         fs::copy_file(source, p);
         fs::copy_file(fs::path(source.string() + "-wal"), fs::path(p.string() + "-wal"));
         fs::resize_file(p, fs::file_size(p) / 2 + 77);
     },
     {"-wal"}},
    {"ForeignSqliteDatabase",
     [](const fs::path& p) {
         // A healthy database with another program's table: SQLite opens it without complaint, so
         // the store has to look at the content to refuse it.
         runSql(p,
                "CREATE TABLE scores(name TEXT, points INTEGER);"
                "INSERT INTO scores VALUES('someone else', 99);");
     },
     {}},
    {"OurMarkWithWrongColumns",
     [](const fs::path& p) {
         // Both marks in the header are set as in a real store, so only the table's columns can
         // give it away.
         runSql(p,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT, extra BLOB);"
                "PRAGMA application_id = 1397248082; PRAGMA user_version = 1;");
     },
     {}},
};

// Found by GoogleTest through the argument's namespace; failures then print the case name rather
// than the raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedStore : public ::testing::TestWithParam<Damage> {
  protected:
    TempFolder folder;
    // Built from the folder above it, so the folder must stay declared first.
    fs::path path = folder / "prefs.sqlite";
    Log log;
};

TEST_P(DamagedStore, IsMovedAsideWithItsBytesAndReplacedByAFreshStore) {
    GetParam().make(path);
    bool wasFolder = fs::is_directory(path);
    // The bytes of the main file and its side files are read before the store is opened, because
    // opening is what moves them.
    std::string oldBytes = wasFolder ? "" : readBytes(path);
    std::map<std::string, std::string> oldSides;
    for (auto side : GetParam().sides)
        oldSides[side] = readBytes(path.string() + side);

    auto store = openPreferenceStore(path, &log);

    ASSERT_TRUE(isSqliteStore(store));
    auto broken = brokenFiles(path);
    ASSERT_EQ(broken.size(), 1u);
    ASSERT_EQ(log.lines().size(), 1u);
    // A search for the last match at position 0 succeeds only if the line starts with this text.
    EXPECT_EQ(log.lines()[0].rfind("Preference store " + path.string() + " was unusable (", 0), 0u)
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("moved it to " + broken[0].string()), std::string::npos)
        << log.lines()[0];
    if (wasFolder) {
        EXPECT_EQ(readBytes(broken[0] / "keep.txt"), "the player's file");
    } else {
        // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary data.
        EXPECT_TRUE(readBytes(broken[0]) == oldBytes) << "old bytes changed";
    }
    for (const auto& [side, bytes] : oldSides) {
        // Side files must follow the main file under its new name, for example the moved name plus
        // -wal, because SQLite looks for them by that pattern.
        EXPECT_TRUE(readBytes(broken[0].string() + side) == bytes) << side << " bytes changed";
    }

    EXPECT_TRUE(store->entries().empty());
    store->setInt("fresh", 7);
    // Closes the first store before the file is opened again, so the value read back comes from
    // disk.
    store.reset();
    Log again;
    auto reopened = openPreferenceStore(path, &again);
    EXPECT_TRUE(isSqliteStore(reopened));
    EXPECT_EQ(reopened->getInt("fresh"), 7);
    // The replacement must count as a normal store: reopening it logs nothing and moves nothing.
    EXPECT_TRUE(again.lines().empty());
    EXPECT_EQ(brokenFiles(path).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore, ::testing::ValuesIn(kDamages),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DamagedStoreTwice, EachMovedAsideFileKeepsItsOwnBytes) {
    TempFolder folder;
    auto path = folder / "prefs.sqlite";
    Log log;
    // Same second, so the second move needs a counter or a later name: never the same one.
    writeBytes(path, garbage(4096, 10));
    // The returned store is a temporary and closes at the end of the statement, so the next write
    // replaces a file nobody has open.
    openPreferenceStore(path, &log);
    writeBytes(path, garbage(4096, 11));
    openPreferenceStore(path, &log);
    auto broken = brokenFiles(path);
    ASSERT_EQ(broken.size(), 2u);
    // A set, because the order of the names need not matter: both contents must be there,
    // whichever file holds which.
    std::set<std::string> contents{readBytes(broken[0]), readBytes(broken[1])};
    EXPECT_EQ(contents, (std::set<std::string>{garbage(4096, 10), garbage(4096, 11)}));
    EXPECT_EQ(log.lines().size(), 2u);
}

// Calls the move on its own with plain text files, since it works on names and does not need a
// database.
TEST(MoveAside, NeverReplacesAnExistingName) {
    TempFolder folder;
    auto path = folder / "prefs.sqlite";
    writeBytes(path, "first");
    auto first = moveAside(path);
    ASSERT_TRUE(first.complete()) << first.error;
    // The first move left the path free, so this makes a new file there instead of overwriting the
    // old one.
    writeBytes(path, "second");
    auto second = moveAside(path);
    ASSERT_TRUE(second.complete()) << second.error;
    EXPECT_NE(first.movedTo, second.movedTo);
    EXPECT_EQ(readBytes(first.movedTo), "first");
    EXPECT_EQ(readBytes(second.movedTo), "second");
    EXPECT_FALSE(fs::exists(path));
}

TEST(UnusableLocation, AParentThatIsAFileFallsBackToMemory) {
    TempFolder folder;
    // A plain file stands where the folder should be, so neither the folder nor the database can
    // be created.
    writeBytes(folder / "not-a-folder", "x");
    Log log;
    auto store = openPreferenceStore(folder / "not-a-folder/prefs.sqlite", &log);
    EXPECT_FALSE(isSqliteStore(store));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("kept in memory"), std::string::npos) << log.lines()[0];
    // The fallback still has to work as a store within the session.
    store->setInt("still", 1);
    EXPECT_EQ(store->getInt("still"), 1);
    EXPECT_EQ(readBytes(folder / "not-a-folder"), "x");
}

TEST(UnusableLocation, AStoreFromANewerGameIsLeftAlone) {
    TempFolder folder;
    auto path = folder / "prefs.sqlite";
    writeValidStore(path, 3);
    // Raises the version from the 1 of the current format, which leaves a sound store that this
    // code does not know how to read.
    runSql(path, "PRAGMA user_version = 2");
    std::string bytes = readBytes(path);
    Log log;
    auto store = openPreferenceStore(path, &log);
    EXPECT_FALSE(isSqliteStore(store));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("newer game"), std::string::npos) << log.lines()[0];
    // Unlike a damaged file, a newer one keeps its name, so the newer game can still find it.
    EXPECT_TRUE(brokenFiles(path).empty());
    // Closing comes first, so that anything written on close would show up in the comparison.
    store.reset();
    EXPECT_EQ(readBytes(path), bytes);
}

class ReadOnlyFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // Others must reach the folder to find it read-only rather than missing.
        fs::permissions(folder.path(),
                        fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
        fs::create_directory(dir);
    }
    // Takes the write permission from everyone, the owner included. Anything the test needs in the
    // folder must be made before this call.
    void lockFolder() {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
    }
    std::string openThere() {
        // All results come back in one string: the kind of store, the number of log lines and the
        // value read back, then the lines themselves.
        return runWithoutWriteAccess(dir, [this] {
            Log log;
            auto store = openPreferenceStore(path, &log);
            store->setInt("session", 4);
            std::string out = isSqliteStore(store) ? "sqlite" : "memory";
            out += fmt::format(" lines={} value={}", log.lines().size(), store->getInt("session"));
            for (const auto& line : log.lines())
                out += "\n" + line;
            return out;
        });
    }
    // Permission bits do not stop every user, the superuser for one. The helper's answer is then
    // this text, and the tests skip instead of failing.
    static bool stillWritable(const std::string& out) { return out == "folder still writable"; }
    TempFolder folder;
    fs::path dir = folder / "locked";
    fs::path path = dir / "prefs.sqlite";
};

TEST_F(ReadOnlyFolder, WithNoStoreYetFallsBackToMemoryWithOneLine) {
    lockFolder();
    std::string out = openThere();
    if (stillWritable(out)) GTEST_SKIP() << "this user can write any folder";
    // The value 4 shows that the fallback kept what was set during the session.
    EXPECT_EQ(out.rfind("memory lines=1 value=4\n", 0), 0u) << out;
    EXPECT_NE(out.find("kept in memory"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ReadOnlyFolder, WithAGoodStoreLeavesItUntouched) {
    writeValidStore(path, 5);
    // The file itself is writable by all, so only the folder stands in the way: SQLite needs to
    // create its journal or WAL files beside the database.
    fs::permissions(path, fs::perms::all);
    std::string bytes = readBytes(path);
    lockFolder();
    std::string out = openThere();
    if (stillWritable(out)) GTEST_SKIP() << "this user can write any folder";
    EXPECT_EQ(out.rfind("memory lines=1 value=4\n", 0), 0u) << out;
    EXPECT_EQ(readBytes(path), bytes);
    EXPECT_TRUE(brokenFiles(path).empty());
}

// A writer killed mid-stream: every write it had reported as done is in the store, and the
// store opens cleanly.
TEST(KilledWriter, LosesNoCommittedWrite) {
    TempFolder folder;
    auto path = folder / "prefs.sqlite";
    int fds[2];
    // The pipe is made before the fork so that both processes share it.
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        // Opened in the child only, because an SQLite connection must not be carried across a
        // fork.
        auto store = openPreferenceStore(path, nullptr);
        for (std::int32_t i = 0; i < 1000000; ++i) {
            store->setInt("stream." + std::to_string(i), i);
            // The index is sent only after setInt has returned, so a number in the pipe stands for
            // a finished write. At most one write can be finished but not yet sent when the kill
            // comes, which is the one extra entry allowed at the end. Four bytes go through a pipe
            // whole, never in part.
            if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::vector<std::int32_t> reported;
    std::int32_t index;
    // The count is tested first, so the loop stops at 400 without waiting for another report.
    while (reported.size() < 400 && ::read(fds[0], &index, sizeof index) == sizeof index) {
        reported.push_back(index);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Picks up the reports still in the pipe at the kill; those writes count as done too. The loop
    // ends because both write ends are closed by then, so read returns 0.
    while (::read(fds[0], &index, sizeof index) == sizeof index)
        reported.push_back(index);
    ::close(fds[0]);
    // If the child had ended by itself, nothing would have been interrupted and the test would
    // prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child finished early";
    ASSERT_GE(reported.size(), 400u);

    Log log;
    auto store = openPreferenceStore(path, &log);
    ASSERT_TRUE(isSqliteStore(store));
    // An interrupted writer is not damage: the store must open without a single log line.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    for (std::int32_t i : reported) {
        // The default of -1 is never a written value, so a missing key can't pass for a stored
        // one.
        ASSERT_EQ(store->getInt("stream." + std::to_string(i), -1), i) << "lost write " << i;
    }
    // Nothing past what the writer could have done, nothing invented.
    EXPECT_LE(store->entries().size(), reported.size() + 1);
    EXPECT_TRUE(brokenFiles(path).empty());
}

}  // namespace
}  // namespace engine::platform
