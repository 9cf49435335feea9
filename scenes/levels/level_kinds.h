#pragma once
// The kinds of object a level file can place. A level file (data/levels/...) lists objects,
// each with a name, a tag, a kind, a placement, a trigger size and the fields it sets; the
// level loader makes the object, places it, and hands it to the kind, which builds the rest.
// Each family of mission content defines its own kinds, in its own file.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Log;
}  // namespace engine

namespace scenes {

// One entry of a level file, already made and placed: the object has the entry's name, tag,
// position, rotation and parent when the kind sees it.
struct LevelEntry {
    engine::GameObject& object;
    const nlohmann::json& fields;  // the entry's "fields" (an empty object when absent)
    engine::Vec3 size{1, 1, 1};    // the entry's "size": the extent of its trigger volume
    std::string_view file;         // for log lines
    std::string_view entry;        // the entry's name, for log lines
    engine::Log& log;

    // Typed readers of `fields`. An absent field gives the fallback; a field of the wrong
    // type or out of range gives the fallback and one log line naming the file and entry.
    float number(std::string_view key, float fallback) const;
    int integer(std::string_view key, int fallback) const;
    bool flag(std::string_view key, bool fallback) const;
    std::string text(std::string_view key, const std::string& fallback) const;
    engine::Vec3 vec3(std::string_view key, const engine::Vec3& fallback) const;
};

// Builds a kind's content onto the placed object. Returning false (after one log line that
// says why) skips the entry: the loader destroys the object and goes on with the level.
using LevelKind = std::function<bool(const LevelEntry&)>;

class LevelKinds {
  public:
    void define(std::string name, LevelKind kind);
    // Null for a kind nobody defined.
    const LevelKind* find(std::string_view name) const;

  private:
    std::map<std::string, LevelKind, std::less<>> mKinds;
};

// The families, each in its own file under scenes/levels/.
void defineZoneKinds(LevelKinds& kinds);     // trigger volumes, markers, pickups
void defineFighterKinds(LevelKinds& kinds);  // enemy fighters, pedestrians, robbers
void defineFireKinds(LevelKinds& kinds);     // fires, fire-rescue spots
void defineRescueKinds(LevelKinds& kinds);   // people and pets to carry, mission props

// Every family above.
LevelKinds allLevelKinds();

}  // namespace scenes
