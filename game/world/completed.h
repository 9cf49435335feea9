#pragma once
// `completed`: the marker on mission vehicles. A vehicle the hero enters counts as the
// mission's vehicle only when it carries this component; it has no behaviour of its own.

#include "engine/core/component.h"

namespace game::world {

class completed : public engine::Component {};

}  // namespace game::world
