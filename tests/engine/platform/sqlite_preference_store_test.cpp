/*
 * Tests the preference stores at two levels. A parameterized contract runs the same reads, writes
 * and deletes against the SQLite store and the memory store, reopening the persistent one to prove
 * that data reached the file. The SQLite-only tests then look at the file through separate
 * connections, checking its layout, odd values put in by hand, when the WAL is copied back, and
 * two stores sharing one file. Most of them end by checking that the log stayed empty, since a
 * refused write would otherwise go unnoticed.
 */
#include "engine/platform/sqlite_preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "temp_folder.h"

namespace engine::platform {
namespace {

using testing::TempFolder;
using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Runs SQL on the store's file the way a player with the sqlite3 shell would.
void execSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql;
    // SQLite allocates the message, so it is released with sqlite3_free, which does nothing when
    // there was no error and err is still null.
    sqlite3_free(err);
    sqlite3_close(db);
}

// Returns the first column of the first row as text. A failed prepare, no row and an SQL NULL all
// give an empty string, so compare against a value that isn't empty. EXPECT is used because the
// ASSERT macros can't be used in a function that returns a value.
std::string queryText(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        // The text belongs to the statement and is gone after finalize, so it is copied into out
        // first.
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// openPreferenceStore can hand back a store kept in memory when it can't use the file. The cast
// check makes such a fallback fail the test, which might otherwise pass without touching the disk.
std::unique_ptr<PreferenceStore> openSqlite(const std::filesystem::path& file, Log* log) {
    auto store = openPreferenceStore(file, log);
    EXPECT_NE(dynamic_cast<SqlitePreferenceStore*>(store.get()), nullptr);
    return store;
}

// The behaviour every store shares, run against the file store and the memory store alike.
struct StoreKind {
    const char* name;
    bool persistent;
};

class PreferenceStoreContract : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override { store = make(); }
    std::unique_ptr<PreferenceStore> make() {
        if (GetParam().persistent) return openSqlite(file, &log);
        return std::make_unique<MemoryPreferenceStore>();
    }
    // Closes and opens again; the memory store has nothing to reopen.
    void reopen() {
        if (!GetParam().persistent) return;
        // Closed before make() runs. With a plain assignment the new store would open while the
        // old one was still alive, and the test would no longer show that data survives a close.
        store.reset();
        store = make();
    }
    // Members are destroyed in reverse order, so the store closes first, then the log it was given
    // goes, and the folder is removed last.
    TempFolder folder;
    std::filesystem::path file = folder / "prefs.sqlite";
    Log log;
    std::unique_ptr<PreferenceStore> store;
};

TEST_P(PreferenceStoreContract, AbsentKeysGiveTheCallersDefault) {
    EXPECT_EQ(store->getInt("missing"), 0);
    EXPECT_EQ(store->getInt("missing", 42), 42);
    EXPECT_EQ(store->getInt("missing", -7), -7);
    EXPECT_FALSE(store->hasKey("missing"));
    EXPECT_TRUE(store->entries().empty());
}

TEST_P(PreferenceStoreContract, SetOverwritesAndSurvivesReopening) {
    store->setInt("coins", 10);
    store->setInt("coins", 250);
    store->setInt("level", 3);
    reopen();
    EXPECT_EQ(store->getInt("coins", -1), 250);
    EXPECT_EQ(store->getInt("level", -1), 3);
    EXPECT_TRUE(store->hasKey("coins"));
    EXPECT_EQ(store->entries(), (Entries{{"coins", 250}, {"level", 3}}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_P(PreferenceStoreContract, DeleteKeyRemovesOnlyThatKey) {
    store->setInt("ab", 1);
    // The underscore and percent sign are wildcards in SQL LIKE. A delete that matched by pattern
    // would take "ab" and "a%" along with "a_".
    store->setInt("a_", 2);
    store->setInt("a%", 3);
    store->deleteKey("a_");
    // Deleting a key that was never set has to be harmless.
    store->deleteKey("never-set");
    reopen();
    EXPECT_FALSE(store->hasKey("a_"));
    EXPECT_EQ(store->getInt("a_", -1), -1);
    // Byte order puts "a%" first, since % is 0x25 and b is 0x62.
    EXPECT_EQ(store->entries(), (Entries{{"a%", 3}, {"ab", 1}}));
}

TEST_P(PreferenceStoreContract, DeleteAllEmptiesTheStoreAndItStaysUsable) {
    for (int i = 0; i < 20; ++i)
        store->setInt("key" + std::to_string(i), i);
    store->deleteAll();
    reopen();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_FALSE(store->hasKey("key3"));
    store->setInt("key3", 33);
    EXPECT_EQ(store->getInt("key3"), 33);
}

TEST_P(PreferenceStoreContract, Int32ExtremesRoundTrip) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    store->setInt("lo", lo);
    store->setInt("hi", hi);
    store->setInt("minus-one", -1);
    store->setInt("zero", 0);
    reopen();
    EXPECT_EQ(store->getInt("lo", 5), lo);
    EXPECT_EQ(store->getInt("hi", 5), hi);
    EXPECT_EQ(store->getInt("minus-one", 5), -1);
    // The default of 5 tells a stored zero from an absent key; with the usual default of 0 both
    // would read the same.
    EXPECT_EQ(store->getInt("zero", 5), 0);
    EXPECT_TRUE(store->hasKey("zero"));
}

TEST_P(PreferenceStoreContract, KeysAreStoredLiterallyAndOrderedByBytes) {
    // Keys that would break a statement built by joining strings, next to the empty key, padding,
    // non-ASCII bytes and a long key. The NUL key needs its length of 10 spelled out, or it would
    // shrink to "nul" and collide with the next entry.
    const std::vector<std::string> keys = {
        "x'); DROP TABLE prefs;--",
        "\" OR 1=1 --",
        "?1",
        ":key",
        "; DELETE FROM prefs",
        "",
        " padded ",
        std::string("nul\0inside", 10),
        "nul",
        "\xc3\xa9t\xc3\xa9",  // UTF-8
        "Upper",
        "lower",
        std::string(5000, 'k'),
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Values start at 100, so none equals the -1 used as the default below, and a mix-up
        // between keys shows as a wrong number.
        store->setInt(keys[i], static_cast<std::int32_t>(i) + 100);
    }
    reopen();
    // std::string compares characters as unsigned bytes, so the map gives the order entries() must
    // follow: the empty key first, "Upper" before "lower", "nul" before the longer key that starts
    // with it, and the key beginning with 0xc3 last.
    std::map<std::string, std::int32_t> expected;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->getInt(keys[i], -1), static_cast<std::int32_t>(i) + 100) << "key #" << i;
        EXPECT_TRUE(store->hasKey(keys[i])) << "key #" << i;
        expected[keys[i]] = static_cast<std::int32_t>(i) + 100;
    }
    EXPECT_EQ(store->entries(), Entries(expected.begin(), expected.end()));
    store->deleteKey("x'); DROP TABLE prefs;--");
    EXPECT_FALSE(store->hasKey("x'); DROP TABLE prefs;--"));
    EXPECT_EQ(store->entries().size(), keys.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferenceStoreContract,
                         ::testing::Values(StoreKind{"sqlite", true}, StoreKind{"memory", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class SqliteStoreFile : public ::testing::Test {
  protected:
    TempFolder folder;
    std::filesystem::path file = folder / "prefs.sqlite";
    Log log;
};

TEST_F(SqliteStoreFile, IsMarkedAsOursInWalModeWithTheDocumentedTable) {
    // The store is a temporary, destroyed at the end of this statement, so the queries below read
    // a file that has been closed.
    openSqlite(file, &log)->setInt("a", 1);
    EXPECT_EQ(queryText(file, "PRAGMA application_id"), std::to_string(0x53485052));
    EXPECT_EQ(queryText(file, "PRAGMA user_version"), "1");
    EXPECT_EQ(queryText(file, "PRAGMA journal_mode"), "wal");
    // SQLite keeps the text of the CREATE statement, so even a change of spacing in the store's
    // SQL fails this check.
    EXPECT_EQ(queryText(file, "SELECT sql FROM sqlite_schema WHERE name = 'prefs'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
              "WITHOUT ROWID");
    EXPECT_EQ(queryText(file, "SELECT value FROM prefs WHERE key = 'a'"), "1");
}

TEST_F(SqliteStoreFile, MakesMissingFolders) {
    auto deep = folder / "a/b/c/prefs.sqlite";
    openSqlite(deep, &log)->setInt("made", 1);
    EXPECT_EQ(openSqlite(deep, &log)->getInt("made"), 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SqliteStoreFile, HandWrittenValuesOutsideInt32ReadClamped) {
    // Opened and closed once to create the table that the INSERT needs.
    openSqlite(file, &log)->setInt("seed", 1);
    // The column's INTEGER type is only an affinity, so SQLite keeps 3.9, 'twelve' and the blob as
    // they are. The store has to cope on reading: 1099511627776 is 2^40 and clamps to the int32
    // maximum, while 3.9 and -3.9 lose their fraction towards zero.
    execSql(file,
            "INSERT INTO prefs VALUES('big', 1099511627776), ('small', -1099511627776),"
            "('max64', 9223372036854775807), ('real', 3.9), ('negreal', -3.9),"
            "('hugereal', 1e300), ('text', 'twelve'), ('blob', x'00ff')");
    auto store = openSqlite(file, &log);
    EXPECT_EQ(store->getInt("big"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->getInt("max64"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->getInt("small"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->getInt("real"), 3);
    EXPECT_EQ(store->getInt("negreal"), -3);
    EXPECT_EQ(store->getInt("hugereal"), std::numeric_limits<std::int32_t>::max());
    // Not a number at all: as if absent, until the game writes it again.
    EXPECT_EQ(store->getInt("text", 9), 9);
    EXPECT_FALSE(store->hasKey("text"));
    EXPECT_FALSE(store->hasKey("blob"));
    // Nine rows are in the table, but text and blob don't count as entries, which leaves seed and
    // the six numbers.
    EXPECT_EQ(store->entries().size(), 7u);
    store->setInt("text", 12);
    EXPECT_EQ(store->getInt("text", 9), 12);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SqliteStoreFile, WritesWaitInTheWalUntilIdle) {
    auto store = openSqlite(file, &log);
    // Copies what opening wrote into the main file first, so that the size taken next is a steady
    // baseline.
    store->idle();
    auto before = std::filesystem::file_size(file);
    for (int i = 0; i < 300; ++i)
        store->setInt("a fairly long key for page growth " + std::to_string(i), i);
    EXPECT_EQ(std::filesystem::file_size(file), before) << "a checkpoint ran during play";
    store->idle();
    EXPECT_GT(std::filesystem::file_size(file), before);
    // The WAL has been copied back: the main file alone holds every write.
    auto copy = folder / "copy.sqlite";
    // Only the main file is copied, without its WAL, so rows still waiting there would be missing
    // from the count.
    std::filesystem::copy_file(file, copy);
    EXPECT_EQ(queryText(copy, "SELECT count(*) FROM prefs"), "300");
}

TEST_F(SqliteStoreFile, TwoStoresOnOneFileSeeEachOthersWrites) {
    auto first = openSqlite(file, &log);
    auto second = openSqlite(file, &log);
    first->setInt("shared", 5);
    // The second store was open before the write, so it must look at the file again and not answer
    // from what it knew at opening.
    EXPECT_EQ(second->getInt("shared"), 5);
    second->deleteKey("shared");
    EXPECT_FALSE(first->hasKey("shared"));
    EXPECT_TRUE(log.lines().empty());
}

TEST(DefaultPreferencePath, IsInTheGamesDataFolder) {
    TempFolder folder;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer. The pointer itself is later tested only
    // for null, to tell an unset variable from an empty one when restoring.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    auto path = defaultPreferencePath();
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(path, folder / "tessary/superhero/prefs.sqlite");
    // Nothing here makes the folders, so asking for the path must have created them.
    EXPECT_TRUE(std::filesystem::is_directory(path.parent_path()));
}

}  // namespace
}  // namespace engine::platform
