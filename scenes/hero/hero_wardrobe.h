#pragma once
// The hero's wardrobe, as the customisation screen sells it: three outfits (materials for
// the suit, the cape and the muffler), six glasses and seven hats. buildWardrobe puts the
// suit mesh "PlayerMesh" on his torso and the glasses and hats, all hidden, on his head
// bone under "HeadItems"; the controllers wear item 0 when nothing else is chosen.
//
// The suit mesh also sets the colour the rest of his body is drawn in, so an outfit
// changes the whole figure and not only the torso.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace engine::render {
class MeshRenderer;
struct Material;
}  // namespace engine::render

namespace scenes::hero {

inline constexpr int kOutfitCount = 3;
inline constexpr int kGlassesCount = 6;
inline constexpr int kHatCount = 7;

struct Wardrobe {
    engine::Ref<engine::render::MeshRenderer> suit, cape, muffler;
    std::vector<std::shared_ptr<engine::render::Material>> suitMaterials, capeMaterials,
        mufflerMaterials;
    std::vector<engine::Ref<engine::GameObject>> glasses, hats;
};

// Built on a hero of buildHero (its rig, "CapeMesh" and "MufralMesh").
Wardrobe buildWardrobe(engine::World& world, engine::GameObject& hero);

// Draws the hero's body in the suit mesh's current material.
class SuitColour : public engine::Component {
  public:
    engine::Ref<engine::render::MeshRenderer> suit;
    void onAfterMovement() override;
};

}  // namespace scenes::hero
