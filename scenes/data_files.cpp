#include "scenes/data_files.h"

#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"

namespace scenes {

namespace {
std::filesystem::path& configuredRoot() {
    static std::filesystem::path root;
    return root;
}
}  // namespace

std::filesystem::path dataRoot() {
    if (const char* env = std::getenv("SUPERHERO_DATA"); env && *env) return env;
    if (!configuredRoot().empty()) return configuredRoot();
    return SUPERHERO_DATA_DIR;
}

void setDataRoot(std::filesystem::path root) {
    configuredRoot() = std::move(root);
}

nlohmann::json loadData(std::string_view relative, engine::Log& log) {
    const std::filesystem::path path = dataRoot() / std::filesystem::path(relative);
    std::ifstream in(path);
    if (!in) {
        log.warn("Data file {} cannot be read; using the defaults", path.string());
        return nlohmann::json::object();
    }
    try {
        nlohmann::json data = nlohmann::json::parse(in);
        if (!data.is_object()) {
            log.warn("Data file {} holds no object; using the defaults", path.string());
            return nlohmann::json::object();
        }
        return data;
    } catch (const nlohmann::json::parse_error& e) {
        log.warn("Data file {} is malformed ({}); using the defaults", path.string(), e.what());
        return nlohmann::json::object();
    }
}

}  // namespace scenes
