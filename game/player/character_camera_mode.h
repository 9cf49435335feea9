#pragma once
// The hero's locomotion mode. The scene picks the starting one; only wall climbing changes
// it afterwards (to Crawller on a surface, to Standard off it), never back to Adventure.

#include <cstdint>

namespace game::player {

enum class CharacterCameraMode : std::int32_t { Adventure = 0, Standard = 1, Crawller = 2 };

}  // namespace game::player
