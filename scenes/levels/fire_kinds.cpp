#include "scenes/levels/level_kinds.h"

namespace scenes {

void defineFireKinds(LevelKinds& kinds) {
    (void)kinds;
}

}  // namespace scenes
