#pragma once
// The recipes of the built-in clips: each turns a clip name into samples, the same samples on
// every run. Internal to engine/audio; ClipLibrary is the way in.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio::recipes {

// Every built-in clip name, in a fixed order.
const std::vector<std::string>& names();
// The clip made by the recipe of `name`; empty when no recipe has that name.
std::optional<AudioClip> make(std::string_view name);

}  // namespace engine::audio::recipes
