#include "engine/platform/sqlite_preference_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/store_files.h"

namespace engine::platform {

namespace fs = std::filesystem;

namespace {

constexpr int kApplicationId = 0x53485052;  // 'SHPR'
constexpr int kLayoutVersion = 1;
constexpr int kBusyTimeoutMs = 1000;
// A temporary store older than this was left by a creation that never finished.
constexpr auto kStaleTempAge = std::chrono::minutes(10);

// The number written out in the SQL below.
static_assert(kApplicationId == 1397248082);

std::optional<std::int32_t> readValue(sqlite3_stmt* stmt, int column) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(stmt, column);
            return static_cast<std::int32_t>(std::clamp<sqlite3_int64>(v, lo, hi));
        }
        case SQLITE_FLOAT: {
            double v = std::trunc(sqlite3_column_double(stmt, column));
            if (std::isnan(v)) return std::nullopt;
            return static_cast<std::int32_t>(std::clamp<double>(v, lo, hi));
        }
        default:
            return std::nullopt;
    }
}

// Resets a reused statement however the call leaves, so the next call finds it clean.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* stmt) : mStmt(stmt) {}
    ~StatementUse() {
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* mStmt;
};

int bindKey(sqlite3_stmt* stmt, std::string_view key) {
    // SQLITE_STATIC: the key outlives the step, so SQLite needs no copy of it.
    return sqlite3_bind_text64(stmt, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, Closer>;

struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

std::string errorText(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : nullptr;
    return msg && *msg ? msg : sqlite3_errstr(rc);
}

bool folderWritable(const fs::path& path) {
    fs::path parent = path.parent_path();
    if (parent.empty()) parent = ".";
    return ::access(parent.c_str(), W_OK | X_OK) == 0;
}

SqlitePreferenceStore::Failure classify(int rc, const fs::path& path) {
    using F = SqlitePreferenceStore::Failure;
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:
            return F::Damaged;
        case SQLITE_CANTOPEN:
            // A file we cannot open is set aside, unless nothing could be made here anyway.
            return folderWritable(path) ? F::Damaged : F::Unavailable;
        default:
            return F::Unavailable;
    }
}

// Runs SQL that yields at most one integer; empty on error (rc set).
std::optional<sqlite3_int64> queryInt(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) return std::nullopt;
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        rc = SQLITE_OK;
        return sqlite3_column_int64(stmt.get(), 0);
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return rc == SQLITE_OK ? std::optional<sqlite3_int64>(0) : std::nullopt;
}

void removeWithSides(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    for (auto suffix : kStoreSideSuffixes)
        fs::remove(withSuffix(file, suffix), ec);
}

// The process id of a temporary store "<store>.new-<pid>", or 0 when name is not one.
long tempOwner(const std::string& name, const std::string& storeName) {
    const std::string prefix = storeName + ".new-";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    long pid = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 1'000'000'000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// Removes the temporary stores of creations that were interrupted: their process is gone, or
// they are too old to belong to one still running (its id may have been reused since).
void removeStaleTemps(const fs::path& path) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::string storeName = path.filename().string();
    std::error_code ec;
    std::vector<fs::path> stale;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const long pid = tempOwner(it->path().filename().string(), storeName);
        if (pid <= 0 || !it->is_regular_file(ec)) continue;
        const bool gone = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        const auto written = fs::last_write_time(it->path(), ec);
        const bool old = !ec && fs::file_time_type::clock::now() - written > kStaleTempAge;
        if (gone || old || pid == ::getpid()) stale.push_back(it->path());
    }
    for (const auto& file : stale)
        removeWithSides(file);
}

// Builds a complete empty store beside path and moves it into place in one step, so a kill at
// any moment leaves either no file or a whole store. False with error set when it cannot;
// true also when another process put a file there first.
bool createFresh(const fs::path& path, std::string& error) {
    fs::path temp = withSuffix(path, ".new-" + std::to_string(::getpid()));
    auto removeTemp = [&] { removeWithSides(temp); };

    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(temp.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    DbHandle db(raw);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db.get(),
                          "PRAGMA synchronous = FULL;"
                          "BEGIN IMMEDIATE;"
                          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
                          " value INTEGER NOT NULL) WITHOUT ROWID;"
                          "PRAGMA application_id = 1397248082;"
                          "PRAGMA user_version = 1;"
                          "COMMIT;"
                          "PRAGMA journal_mode = WAL;",
                          nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        error = "cannot create it: " + errorText(db.get(), rc);
        db.reset();
        removeTemp();
        return false;
    }
    db.reset();
    if (int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    int err = renameNoReplace(temp, path);
    if (err != 0) {
        removeTemp();
        if (err == EEXIST) return true;
        error = std::string("cannot create it: ") + std::strerror(err);
        return false;
    }
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// Reads the first 100 bytes the way SQLite lays them out: magic text, then application_id at
// offset 68.
SqlitePreferenceStore::Failure checkHeader(const fs::path& path, std::string& problem) {
    using F = SqlitePreferenceStore::Failure;
    // Non-blocking: something put here since the path was checked must not hang the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem = std::string("cannot read it: ") + std::strerror(errno);
        return folderWritable(path) ? F::Damaged : F::Unavailable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = "it is not a regular file";
        return F::Unavailable;
    }
    unsigned char header[100];
    std::size_t got = 0;
    while (got < sizeof header) {
        ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got < sizeof header) {
        problem = "it is too short to be a store";
        return F::Damaged;
    }
    if (std::memcmp(header, "SQLite format 3", 16) != 0) {
        problem = "it is not a SQLite file";
        return F::Damaged;
    }
    if (bigEndian32(header + 68) != static_cast<std::uint32_t>(kApplicationId)) {
        problem = "it is not a preference store";
        return F::Damaged;
    }
    return F::None;
}

}  // namespace

struct SqlitePreferenceStore::Impl {
    fs::path path;
    Log* log = nullptr;
    DbHandle db;
    Statement get, has, set, del, delAll, all;
    bool failing = false;
    std::string lastWriteError;
    // Changes the file refused (a full disk, a lock held too long), kept so the session still
    // reads them back; nullopt marks a key deleted. keysCleared: a reset that was refused, so
    // the file's own keys read as absent.
    std::map<std::string, std::optional<std::int32_t>, std::less<>> unsaved;
    bool keysCleared = false;

    ~Impl() {
        get.reset();
        has.reset();
        set.reset();
        del.reset();
        delAll.reset();
        all.reset();
        if (db)
            sqlite3_wal_checkpoint_v2(db.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                      nullptr);
    }

    // One line for the first failure of a run of failures; quiet again after a success.
    void report(const char* what, std::string_view key, int rc, const char* after = "") {
        if (failing) return;
        failing = true;
        if (log) {
            log->error("Preference store {}: {} of \"{}\" failed: {}{}", path.string(), what,
                       clipped(key), errorText(db.get(), rc), after);
        }
    }

    // True when the write was committed; otherwise reported, and lastWriteError says why.
    bool writeDone(int rc, const char* what, std::string_view key) {
        if (rc != SQLITE_DONE) {
            lastWriteError = errorText(db.get(), rc);
            report(what, key, rc, "; the change is kept for this session only");
            return false;
        }
        lastWriteError.clear();
        failing = false;
        return true;
    }

    // What the session holds for key when the file cannot say: a refused change, or absent
    // after a refused reset.
    const std::optional<std::int32_t>* sessionValue(std::string_view key) const {
        static const std::optional<std::int32_t> kAbsent;
        if (auto it = unsaved.find(key); it != unsaved.end()) return &it->second;
        return keysCleared ? &kAbsent : nullptr;
    }

    void checkpoint() {
        sqlite3_wal_checkpoint_v2(db.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
};

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

const fs::path& SqlitePreferenceStore::path() const {
    return mImpl->path;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::open(const fs::path& path, Log* log) {
    OpenResult result;
    auto fail = [&](Failure f, std::string reason) {
        result.failure = f;
        result.reason = std::move(reason);
        return std::move(result);
    };

    // Only a regular file (or a link to one) is ours to open, create or move aside; anything
    // else at the path (a folder, a device, a pipe) belongs to someone else and stays as it is.
    std::error_code ec;
    const auto linkStatus = fs::symlink_status(path, ec);
    const auto status = fs::status(path, ec);
    if (fs::is_symlink(linkStatus) && !fs::exists(status)) {
        return fail(Failure::Unavailable, "it is a link to nothing");
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return fail(Failure::Unavailable, fs::is_directory(status)
                                              ? "a folder is in its place"
                                              : "it is not a regular file (a device, a pipe or "
                                                "a socket)");
    }
    removeStaleTemps(path);
    if (!fs::exists(status)) {
        std::string error;
        if (!createFresh(path, error)) return fail(Failure::Unavailable, error);
    }
    // SQLite itself would act on a foreign file's side files (even delete its WAL), so a file
    // not marked as ours is turned away before SQLite opens it.
    std::string headerProblem;
    if (auto failure = checkHeader(path, headerProblem); failure != Failure::None) {
        return fail(failure, headerProblem);
    }

    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DbHandle db(raw);
    auto dbFail = [&](int code) { return fail(classify(code, path), errorText(db.get(), code)); };
    if (rc != SQLITE_OK) return dbFail(rc);

    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // A file from elsewhere must not be able to run side effects through its schema.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Until the file has passed its checks, closing must neither checkpoint a WAL into it nor
    // delete that WAL: a file we turn away keeps its bytes.
    int on = 1, off = 0;
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        return fail(Failure::Unavailable, "the file is read-only");
    }

    auto appId = queryInt(db.get(), "PRAGMA application_id", rc);
    if (!appId) return dbFail(rc);
    auto layout = queryInt(db.get(), "PRAGMA user_version", rc);
    if (!layout) return dbFail(rc);
    if (*appId != kApplicationId) return fail(Failure::Damaged, "it is not a preference store");
    if (*layout > kLayoutVersion) {
        return fail(Failure::Unavailable,
                    fmt::format("it was written by a newer game (layout {})", *layout));
    }
    if (*layout != kLayoutVersion) {
        return fail(Failure::Damaged, fmt::format("unknown layout {}", *layout));
    }
    auto columns = queryInt(db.get(),
                            "SELECT count(*) FROM pragma_table_info('prefs') WHERE "
                            "(name = 'key' AND type = 'TEXT' AND \"notnull\" AND pk = 1) OR "
                            "(name = 'value' AND type = 'INTEGER' AND \"notnull\" AND pk = 0)",
                            rc);
    if (!columns) return dbFail(rc);
    auto allColumns = queryInt(db.get(), "SELECT count(*) FROM pragma_table_info('prefs')", rc);
    if (!allColumns) return dbFail(rc);
    if (*columns != 2 || *allColumns != 2) {
        return fail(Failure::Damaged, "its prefs table has the wrong columns");
    }
    {
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &check, nullptr);
        Statement checkStmt(check);
        if (rc != SQLITE_OK) return dbFail(rc);
        rc = sqlite3_step(check);
        if (rc != SQLITE_ROW) return dbFail(rc);
        const unsigned char* text = sqlite3_column_text(check, 0);
        std::string verdict = text ? reinterpret_cast<const char*>(text) : "";
        // The check lists one problem a line; the first says enough for one log line.
        verdict = verdict.substr(0, verdict.find('\n'));
        if (verdict != "ok") return fail(Failure::Damaged, "it failed its check: " + verdict);
    }
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &off);

    // WAL without a sync at each commit: a returned write is in the journal, so it survives
    // the process being killed, and a write costs a frame no wait on the disk. The journal is
    // synced and copied back at checkpoints (scene loads, idle moments, exit).
    char* err = nullptr;
    rc = sqlite3_exec(db.get(),
                      "PRAGMA journal_mode = WAL;"
                      "PRAGMA synchronous = NORMAL;"
                      "PRAGMA wal_autocheckpoint = 0;"
                      "PRAGMA journal_size_limit = 1048576;",
                      nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) return dbFail(rc);

    auto impl = std::make_unique<Impl>();
    auto prepare = [&](Statement& out, const char* sql) {
        sqlite3_stmt* s = nullptr;
        int r = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        out.reset(s);
        return r;
    };
    if ((rc = prepare(impl->get, "SELECT value FROM prefs WHERE key = ?1")) != SQLITE_OK ||
        (rc = prepare(impl->has,
                      "SELECT 1 FROM prefs WHERE key = ?1 AND typeof(value) IN "
                      "('integer', 'real')")) != SQLITE_OK ||
        (rc = prepare(impl->set,
                      "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value")) != SQLITE_OK ||
        (rc = prepare(impl->del, "DELETE FROM prefs WHERE key = ?1")) != SQLITE_OK ||
        (rc = prepare(impl->delAll, "DELETE FROM prefs")) != SQLITE_OK ||
        (rc = prepare(impl->all, "SELECT key, value FROM prefs ORDER BY key")) != SQLITE_OK) {
        impl.reset();
        return dbFail(rc);
    }
    impl->path = path;
    impl->log = log;
    impl->db = std::move(db);
    result.store.reset(new SqlitePreferenceStore(std::move(impl)));
    return result;
}

std::int32_t SqlitePreferenceStore::getInt(std::string_view key, std::int32_t fallback) const {
    if (const auto* held = mImpl->sessionValue(key)) return held->value_or(fallback);
    sqlite3_stmt* s = mImpl->get.get();
    StatementUse use(s);
    int rc = bindKey(s, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return readValue(s, 0).value_or(fallback);
    if (rc != SQLITE_DONE) mImpl->report("reading", key, rc);
    return fallback;
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const {
    if (const auto* held = mImpl->sessionValue(key)) return held->has_value();
    sqlite3_stmt* s = mImpl->has.get();
    StatementUse use(s);
    int rc = bindKey(s, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) mImpl->report("reading", key, rc);
    return false;
}

void SqlitePreferenceStore::setInt(std::string_view key, std::int32_t value) {
    sqlite3_stmt* s = mImpl->set.get();
    StatementUse use(s);
    int rc = bindKey(s, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    // After a refused reset the file's other keys are hidden, so this key stays held too.
    if (mImpl->writeDone(rc, "saving", key) && !mImpl->keysCleared) {
        if (auto it = mImpl->unsaved.find(key); it != mImpl->unsaved.end())
            mImpl->unsaved.erase(it);
    } else {
        mImpl->unsaved.insert_or_assign(std::string(key), value);
    }
}

void SqlitePreferenceStore::deleteKey(std::string_view key) {
    sqlite3_stmt* s = mImpl->del.get();
    StatementUse use(s);
    int rc = bindKey(s, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (mImpl->writeDone(rc, "deleting", key) && !mImpl->keysCleared) {
        if (auto it = mImpl->unsaved.find(key); it != mImpl->unsaved.end())
            mImpl->unsaved.erase(it);
    } else {
        mImpl->unsaved.insert_or_assign(std::string(key), std::nullopt);
    }
}

void SqlitePreferenceStore::deleteAll() {
    sqlite3_stmt* s = mImpl->delAll.get();
    StatementUse use(s);
    const bool stored = mImpl->writeDone(sqlite3_step(s), "deleting", "every key");
    mImpl->unsaved.clear();
    mImpl->keysCleared = !stored;
}

std::vector<std::pair<std::string, std::int32_t>> SqlitePreferenceStore::entries() const {
    std::vector<std::pair<std::string, std::int32_t>> out;
    if (!mImpl->keysCleared) {
        sqlite3_stmt* s = mImpl->all.get();
        StatementUse use(s);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            auto value = readValue(s, 1);
            if (!value) continue;
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            std::string key(text ? text : "", sqlite3_column_bytes(s, 0));
            if (!mImpl->unsaved.contains(key)) out.emplace_back(std::move(key), *value);
        }
        if (rc != SQLITE_DONE) mImpl->report("listing", "every key", rc);
    }
    for (const auto& [key, value] : mImpl->unsaved)
        if (value) out.emplace_back(key, *value);
    std::sort(out.begin(), out.end());
    return out;
}

bool SqlitePreferenceStore::persistent() const {
    return true;
}

std::string SqlitePreferenceStore::lastWriteError() const {
    return mImpl->lastWriteError;
}

void SqlitePreferenceStore::idle() {
    mImpl->checkpoint();
}

}  // namespace engine::platform
