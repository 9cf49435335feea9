#pragma once
// The persistent preference store: one SQLite file holding string keys to 32-bit integers.
// Every setInt/deleteKey/deleteAll is its own committed transaction in a WAL journal, so a
// write that returned survives the process being killed. Commits do not wait for the disk
// (synchronous=NORMAL): a power cut may lose the writes since the last checkpoint, never the
// file. Checkpoints are kept out of gameplay frames: automatic checkpointing is off, idle()
// (scene loads, exit) and close run a passive one. A write the file refuses (disk
// full, locked too long) is logged once, named by lastWriteError(), and still reads back for
// the rest of the session.
//
// File layout (PRAGMA application_id marks the file as ours, user_version is the layout):
//   PRAGMA application_id = 0x53485052 ('SHPR');  PRAGMA user_version = 1;
//   CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;
// Values written by hand outside int32 read back clamped to int32; a real number is truncated
// toward zero first. A value that is not a number at all (text or a blob put there by hand)
// counts as absent: getInt gives the fallback, hasKey is false, entries() skips it, and the
// next setInt replaces it.
//
// openPreferenceStore() is the way in: a file that is damaged or not our store is moved aside
// to <path>.broken-YYYYMMDD-HHMMSS (with -wal/-shm/-journal beside it), reported with one log
// line, and replaced by a fresh store; when no file can be used at all the game gets a
// MemoryPreferenceStore and one log line. Only a regular file is ever moved: a folder, device,
// pipe, socket or dangling link at the path is left alone and the game runs on memory. No file is
// ever overwritten or deleted: a file not marked as ours is judged from its header before SQLite
// opens it (SQLite would otherwise act on its side files), and a file that fails later checks is
// closed without a checkpoint. A fresh store is built beside the path and moved into place whole,
// so a kill during creation leaves no half-made file; the next open removes such a temporary
// once the process that made it is gone (or it is ten minutes old), whatever its process id. A file
// that may be fine but cannot be used now (read-only, locked, written by a newer game) is left as
// it is, and the game runs on memory. A store is used from one thread; the Log passed in must
// outlive it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/preference_store.h"

namespace engine {
class Log;
}

namespace engine::platform {

class SqlitePreferenceStore final : public PreferenceStore {
  public:
    // Why a file could not be opened as a store.
    enum class Failure {
        None,
        Damaged,      // the thing at the path is not a usable store: move it aside
        Unavailable,  // the file may be fine but cannot be used now (locked, read-only, newer)
    };
    struct OpenResult {
        std::unique_ptr<SqlitePreferenceStore> store;
        Failure failure = Failure::None;
        std::string reason;  // short, for a log line
    };

    // Opens the store at path, creating the file (not its folder) when absent. Never moves or
    // changes a file that fails the checks.
    static OpenResult open(const std::filesystem::path& path, Log* log = nullptr);

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    std::vector<std::pair<std::string, std::int32_t>> entries() const override;
    // Copies the WAL back into the main file (passive: never waits for other readers).
    void idle() override;
    bool persistent() const override;
    std::string lastWriteError() const override;

    const std::filesystem::path& path() const;

  private:
    struct Impl;
    explicit SqlitePreferenceStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

// Opens the store at path (creating its folders), moving a damaged file aside or falling back
// to memory as described above. Never returns null. log may be null; refusal, when given,
// gets why the file could not be used when the store returned is a memory one.
std::unique_ptr<PreferenceStore> openPreferenceStore(const std::filesystem::path& path, Log* log,
                                                     std::string* refusal = nullptr);

// Moves path and its -wal/-shm/-journal files to <path>.broken-YYYYMMDD-HHMMSS (local time,
// "-2", "-3"... added when taken), never replacing anything. movedTo is empty when the main
// file stayed; error is set when anything stayed, and then no fresh store may be made at path
// (it would take up a left-over WAL).
struct MoveAsideResult {
    std::filesystem::path movedTo;
    std::string error;
    bool complete() const { return !movedTo.empty() && error.empty(); }
};
MoveAsideResult moveAside(const std::filesystem::path& path);

// The platform's preference file: SDL's preference folder for this game + "prefs.sqlite",
// else $HOME/.local/share/superhero/prefs.sqlite.
std::filesystem::path defaultPreferencePath();

}  // namespace engine::platform
