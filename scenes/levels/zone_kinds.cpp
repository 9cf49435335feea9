#include "scenes/levels/level_kinds.h"

namespace scenes {

void defineZoneKinds(LevelKinds& kinds) {
    (void)kinds;
}

}  // namespace scenes
