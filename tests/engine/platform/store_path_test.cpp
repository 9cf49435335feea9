// What the store does with whatever is at its path: it opens, creates or refuses, and never
// moves or changes something that is not its own file. Also what it does when the file
// refuses a write: one line, and the session keeps the change.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/sqlite_preference_store.h"
#include "temp_folder.h"

namespace engine::platform {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::runInChild;
using testing::runWithoutWriteAccess;
using testing::TempFolder;

bool isSqliteStore(const PreferenceStore& store) {
    return dynamic_cast<const SqlitePreferenceStore*>(&store) != nullptr;
}

// Leaves a closed, valid store holding one key. The store goes out of scope on return, so callers
// may open, link or chmod the file straight away.
void writeStore(const fs::path& path, int coins) {
    auto store = openPreferenceStore(path, nullptr);
    ASSERT_TRUE(isSqliteStore(*store));
    store->setInt("Coins", coins);
}

// Every name in the folder but the ones a case made on purpose.
std::vector<std::string> namesIn(const fs::path& folder) {
    // Nothing is filtered out, so SQLite's side files appear too if they exist. Sorting is needed
    // because directory iteration has no fixed order.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct PathCase {
    const char* name;
    // Puts something at path; may use the spare folder beside it.
    std::function<void(const fs::path& path, const fs::path& spare)> make;
    bool opensAStore;  // else: memory, one line, the thing left as it was
    // Left null for the cases that open a store; the test calls it only on the refusal path, so a
    // case with opensAStore false must supply it.
    std::function<bool(const fs::path& path)> unchanged;
};

bool isFifo(const fs::path& p) {
    // symlink_status looks at the entry itself without following a link or opening it. Opening a
    // fifo to read could block until a writer came.
    return fs::is_fifo(fs::symlink_status(p));
}

const PathCase kPathCases[] = {
    {"RegularStore", [](const fs::path& p, const fs::path&) { writeStore(p, 250); }, true, nullptr},
    {"Missing", [](const fs::path&, const fs::path&) {}, true, nullptr},
    {"LinkToAStore",
     [](const fs::path& p, const fs::path& spare) {
         // The real store sits in the spare folder and only the link is at the path, so reading
         // 250 back proves the link was followed.
         writeStore(spare / "real.sqlite", 250);
         fs::create_symlink(spare / "real.sqlite", p);
     },
     true, nullptr},
    {"Folder",
     [](const fs::path& p, const fs::path&) {
         fs::create_directory(p);
         // The file inside shows that the folder was not emptied or replaced by a new one of the
         // same name.
         testing::writeBytes(p / "keep.txt", "the player's file");
     },
     false,
     [](const fs::path& p) {
         return fs::is_directory(fs::symlink_status(p)) &&
                readBytes(p / "keep.txt") == "the player's file";
     }},
    {"Fifo", [](const fs::path& p, const fs::path&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     false, isFifo},
    {"DeviceLike", [](const fs::path& p, const fs::path&) { fs::create_symlink("/dev/null", p); },
     false,
     [](const fs::path& p) {
         // Checks both ends: the link still points at /dev/null, and /dev/null is still a
         // character device.
         return fs::is_symlink(fs::symlink_status(p)) && fs::read_symlink(p) == "/dev/null" &&
                fs::is_character_file(fs::status("/dev/null"));
     }},
    {"Socket",
     [](const fs::path& p, const fs::path&) {
         // Binding creates the socket entry in the file system, and closing the descriptor doesn't
         // remove it, so it is still there when the store looks.
         int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
             << p << " is too long for a socket";
         ::close(fd);
     },
     false, [](const fs::path& p) { return fs::is_socket(fs::symlink_status(p)); }},
    {"LinkToNothing",
     [](const fs::path& p, const fs::path& spare) {
         // The target is never created. Afterwards the link must still lead nowhere, which shows
         // the store didn't create a file through it.
         fs::create_symlink(spare / "nothing.sqlite", p);
     },
     false,
     [](const fs::path& p) {
         return fs::is_symlink(fs::symlink_status(p)) && !fs::exists(fs::status(p));
     }},
};

class StorePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(StorePath, OpensOnlyItsOwnFileAndLeavesAnythingElseAlone) {
    const PathCase& c = GetParam();
    TempFolder folder;
    fs::create_directory(folder / "spare");
    const fs::path path = folder / "p.sqlite";  // short: a socket path has a small limit
    c.make(path, folder / "spare");
    // Taken after the case has put its thing in place, so for a refusal the list must match
    // exactly at the end.
    const auto before = namesIn(folder.path());

    Log log;
    auto store = openPreferenceStore(path, &log);
    // Done for both outcomes: a caller can write and read back whether it got a file or memory.
    store->setInt("Level", 3);
    EXPECT_EQ(store->getInt("Level"), 3);
    if (c.opensAStore) {
        EXPECT_TRUE(isSqliteStore(*store));
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(store->lastWriteError().empty());
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
        // Closes the store so that the next one has to read Level from the file.
        store.reset();
        auto again = openPreferenceStore(path, nullptr);
        EXPECT_EQ(again->getInt("Level"), 3);
        // The other two opening cases were seeded with 250 coins, so this also shows that an
        // existing store was kept and not created afresh.
        if (std::string(c.name) != "Missing") {
            EXPECT_EQ(again->getInt("Coins"), 250);
        }
        return;
    }
    EXPECT_FALSE(store->persistent());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("kept in memory"), std::string::npos) << log.lines()[0];
    EXPECT_TRUE(c.unchanged(path));
    // Closed before listing, so a file left behind during shutdown would be caught too.
    store.reset();
    EXPECT_EQ(namesIn(folder.path()), before) << "nothing made, moved or removed";
}

INSTANTIATE_TEST_SUITE_P(Cases, StorePath, ::testing::ValuesIn(kPathCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(StorePath, ReadOnlyFileIsLeftAsItIsAndTheGameRunsOnMemory) {
    TempFolder folder;
    fs::permissions(folder.path(), fs::perms::all);  // the unprivileged child may write here
    const fs::path path = folder / "prefs.sqlite";
    writeStore(path, 250);
    // The folder stays writable and only the file is read-only, so the refusal must come from the
    // file's own permissions.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string bytes = readBytes(path);
    // Root ignores permission bits, so the child drops to an ordinary user when the tests run as
    // root. Results come back as text because a failed EXPECT in the child would not be counted in
    // this process.
    const std::string out = runInChild(
        [&] {
            Log log;
            auto store = openPreferenceStore(path, &log);
            store->setInt("Coins", 9);
            return fmt::format("persistent={} lines={} coins={}", store->persistent(),
                               log.lines().size(), store->getInt("Coins"));
        },
        true);
    EXPECT_EQ(out, "persistent=false lines=1 coins=9");
    EXPECT_EQ(readBytes(path), bytes);
    // The exact list also rules out journal, WAL and temporary files beside the store.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"prefs.sqlite"});
}

// A full disk, made by a file size limit in a child: the write is refused, logged once, and
// still reads back for the session; the file keeps what it had.
TEST(StorePath, FullDiskRefusesTheWriteAndTheSessionKeepsIt) {
    TempFolder folder;
    const fs::path path = folder / "prefs.sqlite";
    writeStore(path, 250);
    // The limit applies to a whole process, and an ordinary user can't raise a lowered hard limit
    // again, so it is set in a child that then ends.
    const std::string out = runInChild([&] {
        Log log;
        // Opened before the limit is set, so it is the write that fails and not the opening.
        auto store = openPreferenceStore(path, &log);
        ::signal(SIGXFSZ, SIG_IGN);
        // 65536 bytes per file, while the key below is 204800 bytes, so its write can't fit. With
        // SIGXFSZ ignored, going past the limit gives a write error; the signal's default action
        // would kill the child.
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(200 * 1024, 'k');
        store->setInt(big, 1);
        // Kept before the second write so that it reports on the first refusal alone.
        const std::string firstError = store->lastWriteError();
        store->setInt(big + "2", 2);
        // Two refusals give one log line. The three entries are Coins from the file and the two
        // large keys, which live only in the session.
        return fmt::format("refused={} lines={} big={} has={} coins={} entries={}",
                           !firstError.empty(), log.lines().size(), store->getInt(big),
                           store->hasKey(big + "2"), store->getInt("Coins"),
                           store->entries().size());
    });
    EXPECT_EQ(out, "refused=true lines=1 big=1 has=true coins=250 entries=3");
    auto store = openPreferenceStore(path, nullptr);
    EXPECT_EQ(store->getInt("Coins"), 250);
    EXPECT_EQ(store->entries().size(), 1u) << "the refused keys lived for the session only";
}

// Another process holding the write lock for longer than the store waits.
TEST(StorePath, LockedStoreRefusesWritesAndAResetStillReadsAsDone) {
    TempFolder folder;
    const fs::path path = folder / "prefs.sqlite";
    writeStore(path, 250);
    Log log;
    auto store = openPreferenceStore(path, &log);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. A second
    // connection in this same process is enough, since SQLite locks between connections.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Waits for the lock, gives up and is refused, yet the session must behave as if everything
    // were gone.
    store->deleteAll();
    EXPECT_FALSE(store->lastWriteError().empty());
    EXPECT_FALSE(store->hasKey("Coins"));
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(log.lines().size(), 1u);
    // Ends the transaction and so frees the write lock for the store.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is gone writes land again, and the earlier refusal is not repeated.
    store->setInt("Level", 2);
    // The error describes the latest write, so a success clears it.
    EXPECT_TRUE(store->lastWriteError().empty());
    EXPECT_EQ(store->getInt("Level"), 2);
    EXPECT_FALSE(store->hasKey("Coins")) << "the refused reset still holds for the session";
    store.reset();
    auto reopened = openPreferenceStore(path, nullptr);
    // The refused reset never reached the file, so the old coins are back beside the new level
    // once the session is over.
    EXPECT_EQ(reopened->getInt("Coins"), 250);
    EXPECT_EQ(reopened->getInt("Level"), 2);
}

// Temporaries of a creation that was killed are removed by the next start, whoever made them;
// one of a creation still going on is left to it.
TEST(StorePath, TemporariesOfInterruptedCreationsAreCleanedUp) {
    TempFolder folder;
    const fs::path path = folder / "prefs.sqlite";
    // The child exits at once and is waited for, which gives a process id that was real but now
    // belongs to nothing.
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // Builds the name of a temporary from a process id: temp(1) is prefs.sqlite.new-1, and a side
    // of "-journal" is added at the end.
    const auto temp = [&](long pid, const char* side = "") {
        return folder / ("prefs.sqlite.new-" + std::to_string(pid) + side);
    };
    testing::writeBytes(temp(dead), "half made");
    testing::writeBytes(temp(dead, "-journal"), "half made");
    // Process 1 is always running and this file is fresh, so it must survive.
    testing::writeBytes(temp(1), "being made by a live process");
    // The parent is alive too, so the process id alone would protect this file. Its age, set back
    // two hours, is what marks it as left over.
    testing::writeBytes(temp(::getppid()), "old, from a process id since reused");
    fs::last_write_time(temp(::getppid()),
                        fs::file_time_type::clock::now() - std::chrono::hours(2));
    // The suffix isn't a number, so the cleanup must not take it for a process id.
    testing::writeBytes(folder / "prefs.sqlite.new-notes", "not a temporary");

    auto store = openPreferenceStore(path, nullptr);
    ASSERT_TRUE(isSqliteStore(*store));
    store.reset();
    std::vector<std::string> expected = {"prefs.sqlite", "prefs.sqlite.new-1",
                                         "prefs.sqlite.new-notes"};
    std::vector<std::string> names = namesIn(folder.path());
    // SQLite's own side files may or may not remain after closing, and they don't matter here.
    std::erase_if(names, [](const std::string& n) {
        return n == "prefs.sqlite-wal" || n == "prefs.sqlite-shm";
    });
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace engine::platform
