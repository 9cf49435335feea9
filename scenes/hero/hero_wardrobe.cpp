#include "scenes/hero/hero_wardrobe.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/humanoid_rig.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rig_renderer.h"
#include "scenes/hero/bone_follower.h"

namespace scenes::hero {

using namespace engine;
using render::Material;
using render::Mesh;
using render::MeshRenderer;

namespace {

struct Outfit {
    Vec4 suit, cape, muffler;
};
// Outfit 0 is the hero's own red and gold; the others change every part.
constexpr Outfit kOutfits[kOutfitCount] = {
    {{0.75f, 0.08f, 0.1f, 1}, {0.8f, 0.65f, 0.1f, 1}, {0.9f, 0.9f, 0.9f, 1}},
    {{0.1f, 0.25f, 0.8f, 1}, {0.85f, 0.1f, 0.1f, 1}, {1.0f, 0.85f, 0.1f, 1}},
    {{0.08f, 0.08f, 0.1f, 1}, {0.45f, 0.1f, 0.6f, 1}, {0.1f, 0.8f, 0.3f, 1}},
};

// One piece of an item, placed in the head's frame (y up the head, z the way he looks).
struct Piece {
    render::MeshPtr mesh;
    Vec4 colour;
    Vec3 position;
    Vec3 euler{0};
};

GameObject& item(World& world, GameObject& head, const std::string& name,
                 std::initializer_list<Piece> pieces) {
    GameObject& o = world.createObject(name, &head.transform());
    int n = 0;
    for (const Piece& p : pieces) {
        GameObject& part = world.createObject(name + "_" + std::to_string(n++), &o.transform());
        part.transform().setLocalPosition(p.position);
        part.transform().setLocalEulerAngles(p.euler);
        part.addComponent<MeshRenderer>(p.mesh, Material::coloured(p.colour));
    }
    o.setActive(false);
    return o;
}

// Glasses sit on the face, a little above the head's middle.
std::vector<Ref<GameObject>> buildGlasses(World& world, GameObject& head) {
    const float z = 0.115f, y = 0.025f;
    const Vec3 lens(90, 0, 0);
    std::vector<Ref<GameObject>> out;
    // 0: the black eye mask.
    out.push_back(item(world, head, "PlayersGlasses0",
                       {{Mesh::box({0.22f, 0.05f, 0.03f}), {0.05f, 0.05f, 0.05f, 1}, {0, y, z}}}));
    // 1: round red lenses.
    out.push_back(
        item(world, head, "PlayersGlasses1",
             {{Mesh::cylinder(0.04f, 0.02f, 16), {0.9f, 0.1f, 0.1f, 1}, {-0.05f, y, z}, lens},
              {Mesh::cylinder(0.04f, 0.02f, 16), {0.9f, 0.1f, 0.1f, 1}, {0.05f, y, z}, lens},
              {Mesh::box({0.03f, 0.01f, 0.01f}), {0.2f, 0.2f, 0.2f, 1}, {0, y, z + 0.005f}}}));
    // 2: a wide cyan visor.
    out.push_back(item(world, head, "PlayersGlasses2",
                       {{Mesh::box({0.28f, 0.06f, 0.04f}), {0.2f, 0.9f, 1.0f, 1}, {0, y, z}}}));
    // 3: gold-rimmed square shades.
    out.push_back(
        item(world, head, "PlayersGlasses3",
             {{Mesh::box({0.08f, 0.06f, 0.02f}), {0.15f, 0.1f, 0.05f, 1}, {-0.05f, y, z}},
              {Mesh::box({0.08f, 0.06f, 0.02f}), {0.15f, 0.1f, 0.05f, 1}, {0.05f, y, z}},
              {Mesh::box({0.25f, 0.015f, 0.025f}), {1.0f, 0.8f, 0.2f, 1}, {0, y + 0.035f, z}}}));
    // 4: green goggles on a strap round the head.
    out.push_back(
        item(world, head, "PlayersGlasses4",
             {{Mesh::cylinder(0.045f, 0.05f, 16), {0.2f, 0.8f, 0.2f, 1}, {-0.05f, y, z}, lens},
              {Mesh::cylinder(0.045f, 0.05f, 16), {0.2f, 0.8f, 0.2f, 1}, {0.05f, y, z}, lens},
              {Mesh::cylinder(0.128f, 0.03f, 24), {0.1f, 0.3f, 0.1f, 1}, {0, y, 0}}}));
    // 5: tall white star lenses.
    out.push_back(item(
        world, head, "PlayersGlasses5",
        {{Mesh::box({0.07f, 0.1f, 0.02f}), {1, 1, 1, 1}, {-0.05f, y + 0.01f, z}, {0, 0, 20}},
         {Mesh::box({0.07f, 0.1f, 0.02f}), {1, 1, 1, 1}, {0.05f, y + 0.01f, z}, {0, 0, -20}}}));
    return out;
}

// Hats sit on the crown of the head.
std::vector<Ref<GameObject>> buildHats(World& world, GameObject& head) {
    const float top = 0.1f;
    std::vector<Ref<GameObject>> out;
    // 0: a red headband.
    out.push_back(
        item(world, head, "PlayersHats0",
             {{Mesh::cylinder(0.127f, 0.035f, 24), {0.8f, 0.1f, 0.1f, 1}, {0, 0.06f, 0}}}));
    // 1: a blue cap with its peak forward.
    out.push_back(
        item(world, head, "PlayersHats1",
             {{Mesh::sphere(0.13f, 16, 8), {0.1f, 0.3f, 0.9f, 1}, {0, top - 0.03f, 0}},
              {Mesh::box({0.2f, 0.015f, 0.12f}), {0.1f, 0.3f, 0.9f, 1}, {0, top - 0.03f, 0.12f}}}));
    // 2: a tall black top hat.
    out.push_back(
        item(world, head, "PlayersHats2",
             {{Mesh::cylinder(0.2f, 0.015f, 24), {0.05f, 0.05f, 0.05f, 1}, {0, top, 0}},
              {Mesh::cylinder(0.12f, 0.24f, 24), {0.08f, 0.08f, 0.08f, 1}, {0, top + 0.12f, 0}},
              {Mesh::cylinder(0.122f, 0.03f, 24), {0.7f, 0.1f, 0.1f, 1}, {0, top + 0.03f, 0}}}));
    // 3: a brown wide-brimmed hat.
    out.push_back(
        item(world, head, "PlayersHats3",
             {{Mesh::cylinder(0.28f, 0.02f, 24), {0.5f, 0.3f, 0.12f, 1}, {0, top, 0}},
              {Mesh::cylinder(0.13f, 0.12f, 24), {0.45f, 0.26f, 0.1f, 1}, {0, top + 0.06f, 0}}}));
    // 4: a green woolly hat with a bobble.
    out.push_back(item(world, head, "PlayersHats4",
                       {{Mesh::sphere(0.135f, 16, 8), {0.15f, 0.7f, 0.3f, 1}, {0, top - 0.02f, 0}},
                        {Mesh::sphere(0.05f, 12, 8), {1, 1, 1, 1}, {0, top + 0.12f, 0}}}));
    // 5: a gold crown.
    out.push_back(item(
        world, head, "PlayersHats5",
        {{Mesh::cylinder(0.13f, 0.06f, 24), {1.0f, 0.8f, 0.1f, 1}, {0, top, 0}},
         {Mesh::box({0.03f, 0.08f, 0.03f}), {1.0f, 0.8f, 0.1f, 1}, {0, top + 0.06f, 0.12f}},
         {Mesh::box({0.03f, 0.08f, 0.03f}), {1.0f, 0.8f, 0.1f, 1}, {0.12f, top + 0.06f, 0}},
         {Mesh::box({0.03f, 0.08f, 0.03f}), {1.0f, 0.8f, 0.1f, 1}, {-0.12f, top + 0.06f, 0}},
         {Mesh::box({0.03f, 0.08f, 0.03f}), {1.0f, 0.8f, 0.1f, 1}, {0, top + 0.06f, -0.12f}}}));
    // 6: a grey horned helmet.
    out.push_back(item(world, head, "PlayersHats6",
                       {{Mesh::sphere(0.14f, 16, 8), {0.55f, 0.57f, 0.6f, 1}, {0, top - 0.03f, 0}},
                        {Mesh::capsule(0.025f, 0.16f, 8),
                         {0.95f, 0.9f, 0.8f, 1},
                         {0.15f, top + 0.04f, 0},
                         {0, 0, -40}},
                        {Mesh::capsule(0.025f, 0.16f, 8),
                         {0.95f, 0.9f, 0.8f, 1},
                         {-0.15f, top + 0.04f, 0},
                         {0, 0, 40}}}));
    return out;
}

Ref<MeshRenderer> rendererOf(World& world, GameObject& hero, const char* name) {
    for (Transform* t : hero.transform().children())
        if (t->gameObject().name() == name) return t->gameObject().getComponent<MeshRenderer>();
    world.log().warn("The hero has no {}: that part of his outfit is not worn", name);
    return {};
}

}  // namespace

void SuitColour::onAfterMovement() {
    const MeshRenderer* s = suit.get();
    if (!s || !s->sharedMaterial()) return;
    if (auto* body = getComponent<render::RigRenderer>()) body->body = s->sharedMaterial();
}

Wardrobe buildWardrobe(World& world, GameObject& hero) {
    Wardrobe w;
    auto* rig = hero.getComponent<anim::HumanoidRig>();
    for (const Outfit& o : kOutfits) {
        w.suitMaterials.push_back(Material::coloured(o.suit));
        w.capeMaterials.push_back(Material::coloured(o.cape));
        w.mufflerMaterials.push_back(Material::coloured(o.muffler));
    }

    // The suit's torso: the piece the rest of the body takes its colour from. A skinned hero
    // wears the suit in his skin, so the piece holds the colour and draws nothing; plain limbs
    // get a shell over the chest.
    GameObject& suit = world.createObject("PlayerMesh", &hero.transform());
    const auto* body = hero.getComponent<render::RigRenderer>();
    static const auto kNoShell = std::make_shared<const Mesh>(
        "SuitInSkin", std::vector<render::Vertex>{}, std::vector<std::uint32_t>{});
    w.suit = suit.addComponent<MeshRenderer>(
        body && body->skin ? kNoShell : Mesh::capsule(0.19f, 0.42f, 16, 8),
        w.suitMaterials.front());
    auto& suitFollow = suit.addComponent<BoneFollower>();
    suitFollow.rig = rig;
    suitFollow.bone = anim::Bone::Chest;
    // Low on the chest, so the muffler at the neck stays in sight.
    suitFollow.along = 0.0f;
    suitFollow.offset = Vec3(0, -0.04f, 0);
    hero.addComponent<SuitColour>().suit = w.suit;
    w.cape = rendererOf(world, hero, "CapeMesh");
    w.muffler = rendererOf(world, hero, "MufralMesh");

    GameObject& head = world.createObject("HeadItems", &hero.transform());
    auto& headFollow = head.addComponent<BoneFollower>();
    headFollow.rig = rig;
    headFollow.bone = anim::Bone::Head;
    headFollow.along = 0.5f;
    w.glasses = buildGlasses(world, head);
    w.hats = buildHats(world, head);
    return w;
}

}  // namespace scenes::hero
