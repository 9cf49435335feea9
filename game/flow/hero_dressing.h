#pragma once
// Dressing the hero at gameplay start, shared by both controllers: the chosen outfit's
// materials on the suit, cape and muffler, and the chosen glasses and hat when they are
// owned. Whatever the store or the class-wide choice holds, the hero wears something: a
// value that names no item wears the default one, with one log line.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class World;
}
namespace engine::render {
class MeshRenderer;
struct Material;
}  // namespace engine::render

namespace game::flow {

using MaterialList = std::vector<std::shared_ptr<engine::render::Material>>;

// The materials index "Players" + chosen holds, or 0 when it names none of `count`.
int outfitMaterialIndex(engine::World& world, int chosen, std::size_t count);
void dressOutfit(engine::World& world, int chosen,
                 const engine::Ref<engine::render::MeshRenderer>& suit, const MaterialList& suits,
                 const engine::Ref<engine::render::MeshRenderer>& cape, const MaterialList& capes,
                 const engine::Ref<engine::render::MeshRenderer>& muffler,
                 const MaterialList& mufflers);
// Shows item `chosen` when it is owned, else item 0. Nothing is switched off.
void wearItem(engine::World& world, const char* family, const std::string& key, int chosen,
              const std::vector<engine::Ref<engine::GameObject>>& items);

}  // namespace game::flow
