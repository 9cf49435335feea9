#pragma once
// Reads a character's skin from a model: its skinned parts, with the skin's joints matched to
// the humanoid's bones by name ("Hips", "LeftHand", ...) and what covers each part taken from
// its material's name ("Top", "Legs", "Bare"). The skin's bind pose must leave the joints
// unturned, as the humanoid's rest layout is.

#include <filesystem>
#include <string>

#include "engine/assets/model.h"
#include "engine/render/skinned_body.h"

namespace engine {
class Log;
}

namespace engine::assets {

// Null, with the reason in `error`, when the model has no skinned part or a part's joint is
// not a bone of the humanoid.
render::SkinnedBodyPtr humanoidSkin(const Model& model, std::string* error = nullptr);

// The skin of `file`, read once per process; null (one log line, the first time) when the
// file cannot be read or holds no humanoid skin.
render::SkinnedBodyPtr loadHumanoidSkin(const std::filesystem::path& file, Log& log);

}  // namespace engine::assets
