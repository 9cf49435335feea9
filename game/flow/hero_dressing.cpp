/*
 * Reads what the player chose from the preference store and applies it to the hero's meshes and
 * item objects. Outfits store a material index that is looked up first and then applied to three
 * meshes, while glasses and hats are objects switched on by their position in a list.
 */
#include "game/flow/hero_dressing.h"

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/state/prefs.h"

namespace game::flow {

using namespace engine;
namespace prefs = game::state::prefs;

int outfitMaterialIndex(World& world, int chosen, std::size_t count) {
    const std::string key = prefs::playersKey(chosen);
    const int m = world.prefs().getInt(key);
    // A stored value that names no outfit (a price never paid, a damaged store) wears the
    // default outfit rather than leaving the hero half dressed.
    if (count > 0 && (m < 0 || m >= static_cast<int>(count))) {
        // With 5 outfits a stored 200 gives 0. An empty list skips this test and returns the
        // stored value unchanged, so callers still need their own bounds check.
        world.log().warn("Outfit: \"{}\" holds {}, no outfit of {}; the default outfit is worn",
                         key, m, count);
        return 0;
    }
    return m;
}

void dressOutfit(World& world, int chosen, const Ref<render::MeshRenderer>& suit,
                 const MaterialList& suits, const Ref<render::MeshRenderer>& cape,
                 const MaterialList& capes, const Ref<render::MeshRenderer>& muffler,
                 const MaterialList& mufflers) {
    const int m = outfitMaterialIndex(world, chosen, suits.size());
    // The index was checked against the suits only. A shorter cape or muffler list leaves that
    // mesh with the material it has.
    auto dress = [m](const Ref<render::MeshRenderer>& mesh, const MaterialList& list) {
        if (auto* r = mesh.get(); r && m >= 0 && m < static_cast<int>(list.size()))
            r->setMaterial(list[static_cast<std::size_t>(m)]);
    };
    dress(suit, suits);
    dress(cape, capes);
    dress(muffler, mufflers);
    if (!suits.empty()) world.log().info("Outfit {} worn", m);
}

void wearItem(World& world, const char* family, const std::string& key, int chosen,
              const std::vector<Ref<GameObject>>& items) {
    if (items.empty()) return;
    const int count = static_cast<int>(items.size());
    int index = world.prefs().getInt(key) == chosen ? chosen : 0;
    // Tested after ownership so that it has the last word: with 4 items a choice of 7 ends at
    // index 0, and the access below stays in range.
    if (chosen < 0 || chosen >= count) {
        world.log().warn("{}: item {} does not exist (0 to {}); the default is worn", family,
                         chosen, count - 1);
        index = 0;
    }
    if (GameObject* item = items[static_cast<std::size_t>(index)].get()) item->setActive(true);
}

}  // namespace game::flow
