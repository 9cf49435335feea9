#pragma once
// Designer data: JSON files under the data folder (texts, positions, timings, prices). A file
// that is missing or malformed is reported in the log with its name and what is wrong, and
// the scene is built from the defaults in code instead, so a bad file never stops the game.

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class Log;
}

namespace scenes {

// The data folder: $SUPERHERO_DATA, else the one set at start-up, else the source tree's.
std::filesystem::path dataRoot();
void setDataRoot(std::filesystem::path root);

// Lists read from data files hold at most this many items.
inline constexpr std::size_t kMaxListItems = 10000;

// Reads data/<relative>; an empty object (with one log line) when it can't be used: missing,
// too large, malformed, nested too deep, a number out of range, or not an object.
nlohmann::json loadData(std::string_view relative, engine::Log& log);

// Reads a value of the wanted type at a JSON pointer ("/levels/2/start"), or the fallback,
// logging a line naming the file and the entry when the value is there but of the wrong kind,
// out of the type's range (a number is never converted unless it fits) or a list too long.
template <class T>
T dataValue(const nlohmann::json& data, std::string_view pointer, const T& fallback,
            engine::Log& log, std::string_view file);

}  // namespace scenes

#include "scenes/data_files.inl"
