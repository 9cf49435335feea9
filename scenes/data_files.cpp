/*
 * Finds the data folder and turns one file in it into a JSON object. An unreadable, malformed or
 * non-object file ends in one warning and an empty object, so callers can look entries up without
 * checking for failure first.
 */
#include "scenes/data_files.h"

#include <cstdlib>

#include "engine/core/bounded_json.h"
#include "engine/core/log.h"

namespace scenes {

namespace {
// Held inside a function so that it is built on first use, whichever caller comes first.
std::filesystem::path& configuredRoot() {
    static std::filesystem::path root;
    return root;
}
}  // namespace

std::filesystem::path dataRoot() {
    // Read on each call, so the variable also wins over a root set later; an empty value counts as
    // unset.
    if (const char* env = std::getenv("SUPERHERO_DATA"); env && *env) return env;
    if (!configuredRoot().empty()) return configuredRoot();
    return SUPERHERO_DATA_DIR;
}

void setDataRoot(std::filesystem::path root) {
    configuredRoot() = std::move(root);
}

nlohmann::json loadData(std::string_view relative, engine::Log& log) {
    const std::filesystem::path path = dataRoot() / std::filesystem::path(relative);
    std::string text, error;
    if (!engine::json::readTextFile(path, text, error)) {
        log.warn("Data file {} {}; using the defaults", path.string(), error);
        return nlohmann::json::object();
    }
    nlohmann::json data = engine::json::parseBounded(text, error);
    if (data.is_discarded()) {
        log.warn("Data file {} is malformed ({}); using the defaults", path.string(), error);
        return nlohmann::json::object();
    }
    if (!data.is_object()) {
        log.warn("Data file {} holds no object; using the defaults", path.string());
        return nlohmann::json::object();
    }
    return data;
}

}  // namespace scenes
