#pragma once
// Hose: the hero's water hose. This header holds the class-wide values the hose buttons set
// now; the hose itself comes with fire and hose.

#include "engine/core/component.h"

namespace game::world {

class Hose : public engine::Component {
  public:
    // The hose is spraying.
    inline static bool Hosing = false;
    // Water is hitting a fire while the hose button is held.
    inline static bool iscolliding = false;
};

}  // namespace game::world
