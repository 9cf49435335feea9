#pragma once
// File moves of the preference store, kept apart from SQLite: a store file travels with its
// side files (-wal, -shm, -journal), and no move ever replaces an existing name.
// Internal to engine/platform.

#include <filesystem>
#include <string_view>

namespace engine::platform {

inline constexpr const char* kStoreSideSuffixes[] = {"-wal", "-shm", "-journal"};

// path with suffix appended to its last part ("prefs.sqlite" + "-wal").
std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix);
// True when anything, even a dangling link, has this name.
bool existsNoFollow(const std::filesystem::path& path);
// rename() that fails with EEXIST instead of replacing the target; 0 or an errno value.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace engine::platform
