#pragma once
// What a run ended in, reduced to what a replay must reproduce: the scene, where the hero
// stands, every preference and the analytics events (names and order, not their wall-clock
// times).

#include <filesystem>
#include <string>
#include <string_view>

#include "app/replay_file.h"

namespace engine {
class World;
}

namespace app {

// 64-bit FNV-1a as 16 lower-case hexadecimal digits.
std::string hashText(std::string_view text);

StateDigest digestOf(engine::World& world);

// One line naming the first part where two digests differ; empty when they agree.
std::string digestDifference(const StateDigest& recorded, const StateDigest& replayed);

// A hash of every file under the data folder, by relative path and content, so a replay made
// with other designer data says so instead of wandering off.
std::string dataFingerprint(const std::filesystem::path& dataRoot);

}  // namespace app
