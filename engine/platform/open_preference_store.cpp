/*
 * Opens the SQLite store at a path and falls back to a memory store, so the caller gets a store
 * whichever step fails. A file reported as unavailable stays where it is, while one that fails
 * otherwise is moved aside and a second open builds a new store in its place. Each fallback goes
 * through one lambda, which logs the reason and hands it to the caller.
 */
#include <fmt/format.h>

#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/sqlite_preference_store.h"

namespace engine::platform {

namespace fs = std::filesystem;

std::unique_ptr<PreferenceStore> openPreferenceStore(const fs::path& path, Log* log,
                                                     std::string* refusal) {
    auto inMemory = [&](std::string_view why) -> std::unique_ptr<PreferenceStore> {
        const std::string what = fmt::format("Preference store {} {}", path.string(), why);
        if (log) log->error("{}; preferences are kept in memory for this run", what);
        if (refusal) *refusal = what;
        return std::make_unique<MemoryPreferenceStore>();
    };

    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec)
            return inMemory(fmt::format("has no folder ({} cannot be made: {})",
                                        path.parent_path().string(), ec.message()));
    }

    auto opened = SqlitePreferenceStore::open(path, log);
    if (opened.store) return std::move(opened.store);
    // Covers cases such as a read-only file or a newer layout, where the data may be good and must
    // not be moved.
    if (opened.failure == SqlitePreferenceStore::Failure::Unavailable) {
        return inMemory(fmt::format("cannot be used ({})", opened.reason));
    }

    auto moved = moveAside(path);
    if (moved.movedTo.empty()) {
        return inMemory(fmt::format("is unusable ({}) and could not be moved aside ({})",
                                    opened.reason, moved.error));
    }
    // After a partial move no new store is started; the message still says where the file went.
    if (!moved.complete()) {
        return inMemory(fmt::format("was unusable ({}); moved it to {} but {}", opened.reason,
                                    moved.movedTo.string(), moved.error));
    }
    auto fresh = SqlitePreferenceStore::open(path, log);
    if (!fresh.store) {
        return inMemory(
            fmt::format("was unusable ({}); moved it to {} but a fresh store could "
                        "not be made ({})",
                        opened.reason, moved.movedTo.string(), fresh.reason));
    }
    // Replacing the store counts as success: refusal stays untouched and only this warning tells
    // of it.
    if (log) {
        log->warn("Preference store {} was unusable ({}); moved it to {} and started a fresh one",
                  path.string(), opened.reason, moved.movedTo.string());
    }
    return std::move(fresh.store);
}
}  // namespace engine::platform
