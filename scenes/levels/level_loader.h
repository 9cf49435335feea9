#pragma once
// The level loader: builds the objects a level file lists, through the kinds of
// scenes::allLevelKinds(). One loader serves both gameplay scenes.
//
// A file is {"objects": [entry, ...]}; an entry is
//   {"name": "robber1", "tag": "Enemy", "kind": "Robber", "position": [x, y, z],
//    "rotation": [0, yawDegrees, 0], "size": [w, h, d], "parent": "an earlier entry",
//    "active": true, "fields": {...}}
// Only "name" and "kind" are required. Position and rotation are relative to the parent: the
// named earlier entry, else the root the file is built under. The loader makes and places
// the object, hands it to its kind, then sets it active or not.
//
// What stays true: bad input never stops a level. An entry with an unknown kind, a missing
// parent, a bad number or a kind that refuses it costs one log line naming the file and the
// entry, and that object is destroyed; the rest of the level still loads.

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "scenes/levels/level_kinds.h"

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace scenes {

// More entries than this in one file are left out (with one log line).
inline constexpr std::size_t kMaxLevelEntries = 2000;

struct LevelLoad {
    int built = 0;
    int skipped = 0;
};

// Builds the entries of `data` under `root` (null: the scene root). `file` names the data in
// log lines.
LevelLoad buildLevel(engine::World& world, const nlohmann::json& data, std::string_view file,
                     engine::Transform* root, const LevelKinds& kinds);

// Reads data/<relative> and builds it with every kind of allLevelKinds().
LevelLoad loadLevelFile(engine::World& world, std::string_view relative, engine::Transform* root);

}  // namespace scenes
