/*
 * Finds the shared person model under the data root and passes on whatever the loader returns,
 * null included.
 */
#include "scenes/characters/person_skin.h"

#include "engine/assets/humanoid_skin.h"
#include "scenes/data_files.h"

namespace scenes::characters {

engine::render::SkinnedBodyPtr personSkin(engine::Log& log) {
    return engine::assets::loadHumanoidSkin(dataRoot() / "assets" / "characters" / "person.glb",
                                            log);
}

}  // namespace scenes::characters
