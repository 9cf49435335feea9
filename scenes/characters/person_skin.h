#pragma once
// The skin every person of the game wears (the hero, fighters, robbers, passers-by, people
// carried to safety): data/assets/characters/person.glb, read once. Null when the file cannot
// be read, and then people are drawn with plain limbs.

#include "engine/render/skinned_body.h"

namespace engine {
class Log;
}

namespace scenes::characters {

engine::render::SkinnedBodyPtr personSkin(engine::Log& log);

}  // namespace scenes::characters
