#include "scenes/levels/level_kinds.h"

namespace scenes {

void defineRescueKinds(LevelKinds& kinds) {
    (void)kinds;
}

}  // namespace scenes
