/*
 * Picks where the preference file lives: SDL's per-user folder, or a path under HOME when SDL
 * gives none.
 */
#include <SDL.h>

#include <cstdlib>

#include "engine/platform/sqlite_preference_store.h"

namespace engine::platform {

std::filesystem::path defaultPreferencePath() {
    // SDL_GetPrefPath needs no SDL_Init; it also makes the folder.
    if (char* base = SDL_GetPrefPath("tessary", "superhero")) {
        std::filesystem::path path = std::filesystem::path(base) / "prefs.sqlite";
        SDL_free(base);
        return path;
    }
    const char* home = std::getenv("HOME");
    // An unset or empty HOME gives a path relative to the working directory.
    std::filesystem::path root = home && *home ? std::filesystem::path(home) : ".";
    return root / ".local" / "share" / "superhero" / "prefs.sqlite";
}

}  // namespace engine::platform
