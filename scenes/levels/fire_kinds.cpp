// Fires of a level file. Kinds and their fields:
//   "Fire"  a burning fire standing on the entry's position: a solid box of the entry's "size"
//           that the hose's water hits, a charred heap, flames, embers and smoke, and the
//           rule that puts it out (ExtinguishableParticleSystem). The first fire of a career
//           level is the controller's FireParticleObject (hidden when level 4 is won).
//           fields: "flameSize" (metres across the main flame, default 2.4; the water takes
//                   it down by 0.06 a hit, so a bigger fire needs the hose longer),
//                   "smoke" (false: no smoke),
//                   "crackingBox" (false: nothing is switched off once the fire is out;
//                   by default the heap's glow goes out with it),
//                   "identity" (name of an earlier entry, or a path, also switched off then)
//   "HosePad"  a flat glowing disc on the ground of the entry's "size" across: where the
//           hero stands to spray. fields: "colour" ([r, g, b], default water blue)
// The spots the hero sprays from and the hazard by the flames are "Zone" entries tagged
// "FireRescue" and "Damage" (zone_kinds.cpp); a spot's rotation is the way he faces, and a
// "HosePad" at the same place shows it without a tall box around him.

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/career_game_play_manager.h"
#include "game/state/layers.h"
#include "game/world/extinguishable_particle_system.h"
#include "scenes/levels/level_kinds.h"

namespace scenes {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
namespace fx = engine::fx;
namespace render = engine::render;

namespace {

constexpr float kDefaultFlame = 2.4f;
constexpr float kMinExtent = 0.2f;
// Emission is set for a 3 m x 3 m fire and grows with the ground it covers.
constexpr float kBaseArea = 9;

struct FlameLook {
    const char* name;
    float size;  // share of the main flame's size
    float speed, lifetime, rate, cone, spread;
    float gravity;  // negative: hot air lifts it
    Vec4 start, end;
};

// The main flame first: its size is the fire's strength. Then the tongues and the embers,
// which shrink with it, and the smoke, which does not.
constexpr FlameLook kFlames[] = {
    {"flame", 1.0f, 1.6f, 0.8f, 42, 16, 0.3f, -0.2f, {1, 0.82f, 0.3f, 0.95f}, {1, 0.3f, 0.05f, 0}},
    {"tongues",
     0.7f,
     2.8f,
     1.0f,
     48,
     24,
     0.42f,
     -0.3f,
     {1, 0.5f, 0.08f, 0.9f},
     {0.7f, 0.08f, 0.02f, 0}},
    {"embers", 0.1f, 4.0f, 1.5f, 16, 30, 0.4f, -0.1f, {1, 0.92f, 0.55f, 1}, {1, 0.35f, 0.05f, 0}},
};
constexpr FlameLook kSmoke = {"smoke",
                              1.5f,
                              2.2f,
                              3.2f,
                              10,
                              14,
                              0.3f,
                              -0.05f,
                              {0.22f, 0.2f, 0.2f, 0.55f},
                              {0.45f, 0.45f, 0.45f, 0}};

void addFlame(GameObject& fire, const FlameLook& look, float flameSize, const Vec3& size,
              float height) {
    GameObject& o = fire.world().createObject(look.name, &fire.transform());
    o.transform().setLocalPosition(Vec3(0, height, 0));
    // Emitters spray along their forward: turn it to point up.
    o.transform().setLocalRotation(engine::fromEulerDegrees(Vec3(-90, 0, 0)));
    auto& ps = o.addComponent<fx::ParticleSystem>();
    const float area = std::clamp(size.x * size.z / kBaseArea, 0.5f, 4.0f);
    ps.setStartSize(look.size * flameSize);
    ps.setStartSpeed(look.speed);
    ps.setStartLifetime(look.lifetime);
    ps.setEmissionRate(look.rate * area);
    ps.setConeAngle(look.cone);
    ps.setConeRadius(look.spread * std::min(size.x, size.z));
    ps.setGravityModifier(look.gravity);
    ps.setStartColour(look.start);
    ps.setEndColour(look.end);
    ps.setMaxParticles(static_cast<std::size_t>(look.rate * area * look.lifetime) + 16);
    // Flames start inside the fire's own box: they must not die on it.
    ps.collision().enabled = false;
}

bool fire(const LevelEntry& e) {
    if (e.size.x < kMinExtent || e.size.y < kMinExtent || e.size.z < kMinExtent) {
        e.log.warn("Level {} entry '{}': a fire needs a \"size\" of at least {} m a side; skipped",
                   e.file, e.entry, kMinExtent);
        return false;
    }
    float flameSize = e.number("flameSize", kDefaultFlame);
    if (!(flameSize > 0)) {
        e.log.warn("Level {} entry '{}': \"flameSize\" must be above 0; using {}", e.file, e.entry,
                   kDefaultFlame);
        flameSize = kDefaultFlame;
    }
    GameObject& o = e.object;
    engine::World& world = o.world();
    // Solid, so the water stops on it and the hero cannot walk into the flames.
    o.setLayer(game::layers::Default);
    auto& box = o.addComponent<engine::physics::BoxCollider>();
    box.setSize(e.size);
    box.setCentre(Vec3(0, e.size.y / 2, 0));

    static const auto charred = render::Material::coloured(Vec4(0.09f, 0.07f, 0.06f, 1));
    static const auto glowing = [] {
        auto m = render::Material::coloured(Vec4(1.0f, 0.35f, 0.05f, 1));
        m->unlit = true;
        return m;
    }();
    GameObject& heap = world.createObject("heap", &o.transform());
    const Vec3 heapSize(e.size.x * 0.9f, std::min(0.7f, e.size.y * 0.3f), e.size.z * 0.9f);
    heap.transform().setLocalPosition(Vec3(0, heapSize.y / 2, 0));
    heap.addComponent<render::MeshRenderer>(render::Mesh::box(heapSize), charred);
    GameObject& embers = world.createObject("glow", &o.transform());
    embers.transform().setLocalPosition(Vec3(0, heapSize.y + 0.02f, 0));
    embers.addComponent<render::MeshRenderer>(
        render::Mesh::box(Vec3(heapSize.x * 0.7f, 0.04f, heapSize.z * 0.7f)), glowing);
    // The fire crackles while its embers glow: putting it out switches both off.
    engine::audio::AudioSourceSettings crackle;
    crackle.clip = world.ensureSystem<engine::audio::AudioSystem>().clip("fire_crackle");
    crackle.loop = true;
    crackle.playOnStart = true;
    crackle.volume = 0.35f;
    embers.addComponent<engine::audio::AudioSource>(crackle);

    for (const FlameLook& look : kFlames)
        addFlame(o, look, flameSize, e.size, heapSize.y);
    if (e.flag("smoke", true)) addFlame(o, kSmoke, flameSize, e.size, e.size.y * 0.8f);

    auto& rule = o.addComponent<game::world::ExtinguishableParticleSystem>();
    rule.CrackingBox = e.flag("crackingBox", true);
    rule.Identity.emplace_back(embers);
    const std::string identity = e.text("identity", "");
    if (!identity.empty()) {
        if (GameObject* target = world.findIncludingInactive(identity))
            rule.Identity.emplace_back(*target);
        else
            e.log.warn(
                "Level {} entry '{}': no object '{}' for \"identity\"; nothing to switch off",
                e.file, e.entry, identity);
    }
    // The scene is still being built: the controller is there, but not yet registered.
    if (auto* career = world.findComponent<game::flow::CareerGamePlayManager>(true))
        if (!career->FireParticleObject) career->FireParticleObject = o;
    return true;
}

bool hosePad(const LevelEntry& e) {
    const float across = std::max(e.size.x, e.size.z);
    if (!(across >= kMinExtent)) {
        e.log.warn("Level {} entry '{}': a hose pad needs a \"size\" of at least {} m; skipped",
                   e.file, e.entry, kMinExtent);
        return false;
    }
    auto m = render::Material::coloured(Vec4(e.vec3("colour", Vec3(0.3f, 0.65f, 1.0f)), 0.45f));
    m->unlit = true;
    // Just above the street, so it never flickers through it.
    GameObject& disc = e.object.world().createObject("disc", &e.object.transform());
    disc.transform().setLocalPosition(Vec3(0, 0.03f, 0));
    disc.addComponent<render::MeshRenderer>(render::Mesh::cylinder(across / 2, 0.02f, 32),
                                            std::move(m));
    return true;
}

}  // namespace

void defineFireKinds(LevelKinds& kinds) {
    kinds.define("Fire", fire);
    kinds.define("HosePad", hosePad);
}

}  // namespace scenes
