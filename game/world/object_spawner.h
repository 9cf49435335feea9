#pragma once
// ObjectSpawner: a marker component levels carry where spawned objects would appear; it has
// no behaviour of its own.

#include "engine/core/component.h"

namespace game::world {

class ObjectSpawner : public engine::Component {};

}  // namespace game::world
