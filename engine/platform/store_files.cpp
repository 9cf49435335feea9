/*
 * Retires a store file by renaming it, with its side files, to a time-stamped name that nothing
 * else holds. moveAside() picks the name by probing with existsNoFollow() and does each move
 * through renameNoReplace(), so a name taken in between is refused, not overwritten. The main file
 * goes first and the side files after it.
 */
#include "engine/platform/store_files.h"

#include <fcntl.h>
#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>

#include "engine/platform/sqlite_preference_store.h"

namespace engine::platform {

namespace fs = std::filesystem;

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

bool existsNoFollow(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two errors are how a kernel or file system without the flag answers; other errors,
    // EEXIST among them, go straight back.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot promise it; check first, which is right when nobody races us.
    if (existsNoFollow(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

namespace {

std::string timestampNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

}  // namespace

MoveAsideResult moveAside(const fs::path& path) {
    MoveAsideResult result;
    std::string base = path.string() + ".broken-" + timestampNow();
    for (int n = 1; n <= 1000; ++n) {
        fs::path target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        // A name counts as taken if one of its side names is, so the whole set can share a single
        // new name.
        bool taken = existsNoFollow(target);
        for (auto suffix : kStoreSideSuffixes)
            taken = taken || existsNoFollow(withSuffix(target, suffix));
        if (taken) continue;
        int err = renameNoReplace(path, target);
        // Something took the name after the probe, so the next number is tried.
        if (err == EEXIST) continue;
        if (err != 0) {
            result.error = std::strerror(err);
            return result;
        }
        result.movedTo = target;
        // The side files follow, or a fresh store here would pick up an old WAL.
        for (auto suffix : kStoreSideSuffixes) {
            fs::path side = withSuffix(path, suffix);
            if (!existsNoFollow(side)) continue;
            err = renameNoReplace(side, withSuffix(target, suffix));
            if (err != 0) {
                // movedTo stays set beside the error, so complete() is false although the main
                // file has moved.
                result.error =
                    fmt::format("its {} file stayed behind: {}", suffix, std::strerror(err));
                return result;
            }
        }
        return result;
    }
    result.error = "no free name to move it to";
    return result;
}

}  // namespace engine::platform
