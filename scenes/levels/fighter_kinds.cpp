#include "scenes/levels/level_kinds.h"

namespace scenes {

void defineFighterKinds(LevelKinds& kinds) {
    (void)kinds;
}

}  // namespace scenes
