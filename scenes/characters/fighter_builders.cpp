/*
 * Turns an object the caller has made and placed into a complete fighter, robber or pedestrian.
 * Each builder settles the tag and layer, has buildStreetBody make the physical body, adds the
 * controlling component and hands it the body's limbs, agent and animator, then sets up damage,
 * sounds and health bar. Tag and layer come first because later steps read them back from the
 * object. Enemies and robbers share wireDamage; pedestrians use another damage type and fill it in
 * themselves.
 */
#include "scenes/characters/fighter_builders.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "game/state/layers.h"
#include "game/world/enemy_controller.h"
#include "game/world/enemy_damage.h"
#include "game/world/pedestrians_controller.h"
#include "game/world/pedestrians_damage.h"
#include "game/world/robber_scrip.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/walker_ai.h"
#include "scenes/characters/health_bar.h"
#include "scenes/characters/street_body.h"

namespace scenes::characters {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
namespace audio = engine::audio;
namespace layer = game::state::layer;

namespace {

// Added to the body's height, so the bar follows the build: a thug of 1.8 x 1.04 = 1.872 m carries
// it at about 2.22 m.
constexpr float kBarAbove = 0.35f;
const Vec4 kEnemyBar{0.9f, 0.15f, 0.1f, 1};
const Vec4 kPedestrianBar{0.95f, 0.75f, 0.1f, 1};

// How each kind sounds: the same blows, pitched to the voice.
float voicePitch(const std::string& tag) {
    if (tag == "Zombie") return 0.6f;
    if (tag == "Allien") return 1.7f;
    return 1.0f;
}

// Any tag other than the two special kinds falls back to the thug, in step with voicePitch, which
// gives such tags the plain pitch of 1.
Look lookOf(const std::string& tag) {
    if (tag == "Zombie") return Look::Zombie;
    if (tag == "Allien") return Look::Alien;
    return Look::Thug;
}

// Each sound gets a child object with its own source, so its clip and pitch are set without
// touching the other sounds of the character.
GameObject& soundObject(engine::World& world, GameObject& root, const std::string& name,
                        const std::string& clip, float pitch) {
    GameObject& o = world.createObject(name, &root.transform());
    auto& source = o.addComponent<audio::AudioSource>();
    source.setClip(world.ensureSystem<audio::AudioSystem>().clip(clip));
    source.setPitch(pitch);
    return o;
}

std::vector<engine::Ref<GameObject>> hitSounds(engine::World& world, GameObject& root,
                                               float pitch) {
    std::vector<engine::Ref<GameObject>> out;
    for (int i = 1; i <= 4; ++i)
        out.emplace_back(soundObject(world, root, "HitSound" + std::to_string(i),
                                     "hit_" + std::to_string(i), pitch));
    return out;
}

// Reads the kind from the root's tag, so the tag must be final before this call. It decides which
// fields of the damage component are filled; the fields of the other kinds are left as they were.
void wireDamage(engine::World& world, GameObject& root, game::world::EnemyDamage& damage,
                float health, float hitDamage, bool healthBar, float height) {
    damage.MaxHealth = health;
    damage.hitDamage = hitDamage;
    if (healthBar) damage.HealthBar = buildHealthBar(world, root, height + kBarAbove, kEnemyBar);
    const std::string& tag = root.tag();
    const float pitch = voicePitch(tag);
    auto& sounds = world.ensureSystem<audio::AudioSystem>();
    // Zombies and aliens get one sound object plus a list of three clips, hit_1 to hit_3; other
    // kinds get four separate sound objects instead.
    if (tag == "Zombie" || tag == "Allien") {
        damage.EnemyHitSound = soundObject(world, root, "EnemyHitSound", "hit_1", pitch);
        auto& clips = tag == "Zombie" ? damage.Zombiesounds : damage.Aliensounds;
        for (int i = 1; i <= 3; ++i)
            clips.push_back(sounds.clip("hit_" + std::to_string(i)));
    } else {
        damage.sounds = hitSounds(world, root, pitch);
    }
    // The death cry reuses a blow's clip, lowered further: 0.6 x 0.7 = 0.42 for a zombie, 1.19 for
    // an alien and 0.7 for the rest.
    GameObject& cry = soundObject(world, root, "DeathCry", "hit_3", pitch * 0.7f);
    if (tag == "Zombie")
        damage.ZombieDead = cry;
    else if (tag == "Allien")
        damage.AlienDead = cry;
    else
        damage.PlayerDead = cry;
}

// Street characters never touch one another: the crowd keeps them apart, and their fists and
// hit volumes are for the hero alone.
void keepStreetCharactersApart(engine::World& world) {
    // The rules belong to the world's physics and not to one character, so each builder sets the
    // same three pairs again, and it does not matter which kind is built first.
    auto& physics = world.ensureSystem<engine::physics::PhysicsWorld>();
    physics.setIgnoreLayerCollision(layer::Enemy, layer::Enemy);
    physics.setIgnoreLayerCollision(layer::Enemy, layer::Pedestrian);
    physics.setIgnoreLayerCollision(layer::Pedestrian, layer::Pedestrian);
}

// Just the standard purse is defined on demand. A caller that names another template has to define
// it elsewhere.
void ensurePurse(engine::World& world, const std::string& purse) {
    if (purse == "Purse") definePurse(world);
}

}  // namespace

bool isFighterKind(const std::string& tag) {
    return tag == "Enemy" || tag == "Zombie" || tag == "Allien";
}

void buildEnemyFighter(engine::World& world, GameObject& root, const FighterSettings& s) {
    // Opens a batch that endBatch closes at the bottom; an early return added between them would
    // leave it open.
    world.beginBatch();
    keepStreetCharactersApart(world);
    // An unknown or missing tag becomes "Enemy" here, before lookOf and wireDamage read it.
    if (!isFighterKind(root.tag())) root.setTag("Enemy");
    // Must precede buildStreetBody, which copies this layer onto the striking limbs; set later,
    // the limbs would miss the collision rules above.
    root.setLayer(layer::Enemy);
    StreetBody body = buildStreetBody(world, root, lookOf(root.tag()), "fighter.json");
    auto& fighter = root.addComponent<game::world::EnemyController>();
    fighter.HitColliders = body.hitColliders;
    fighter.navAgent = body.agent;
    fighter.anim = body.animator;
    fighter.distanceFromPlayer = s.chaseRadius;
    // With no target given, the component's own default stays in place.
    if (s.target) fighter.Target = s.target;
    auto& damage = root.addComponent<game::world::EnemyDamage>();
    wireDamage(world, root, damage, s.health, s.hitDamage, s.healthBar, body.height);
    world.endBatch();
}

void buildRobber(engine::World& world, GameObject& root, const RobberSettings& s) {
    world.beginBatch();
    keepStreetCharactersApart(world);
    // A robber's blows and cries are a street enemy's, unless its tag names another kind.
    if (!isFighterKind(root.tag())) root.setTag("Enemy");
    root.setLayer(layer::Enemy);
    // The look is fixed whatever the tag says, so a robber tagged "Zombie" sounds like a zombie
    // but still wears the robber's clothes.
    StreetBody body = buildStreetBody(world, root, Look::Robber, "fighter.json");
    auto& robber = root.addComponent<game::world::robberScrip>();
    robber.HitColliders = body.hitColliders;
    robber.navAgent = body.agent;
    robber.anim = body.animator;
    robber.distanceFromPlayer = s.chaseRadius;
    robber.purseObject = s.purse;
    ensurePurse(world, s.purse);
    if (s.target) robber.Target = s.target;
    auto& damage = root.addComponent<game::world::EnemyDamage>();
    wireDamage(world, root, damage, s.health, s.hitDamage, s.healthBar, body.height);
    if (s.marker) {
        auto& marker = root.addComponent<kits::markers::ScreenMarker>();
        marker.label = "Robber";
        marker.colour = Vec4(0.95f, 0.2f, 0.15f, 1);
        marker.icon = "X";
        // Clears the health bar: a robber is 1.8 m tall, so the bar is at 2.15 m and the marker at
        // 2.7 m.
        marker.offset = Vec3(0, body.height + 0.9f, 0);
    }
    world.endBatch();
}

void buildPedestrian(engine::World& world, GameObject& root, const PedestrianSettings& s) {
    world.beginBatch();
    keepStreetCharactersApart(world);
    // Unlike the other builders, this one replaces whatever tag the caller had set.
    root.setTag("Human");
    root.setLayer(layer::Pedestrian);
    StreetBody body = buildStreetBody(world, root, Look::Civilian, "civilian.json", s.variant);
    auto& walker = root.addComponent<kits::vehicle::WalkerAI>();
    // An empty route leaves the walker without points, and the radius on the next line is there
    // for strolling.
    walker.points = s.route;
    walker.wanderRadius = 8;
    auto& sounds = world.ensureSystem<audio::AudioSystem>();
    walker.deathSounds = {sounds.clip("hit_2"), sounds.clip("hit_3")};

    auto& fighting = root.addComponent<game::world::pedestriansController>();
    fighting.HitColliders = body.hitColliders;
    fighting.navAgent = body.agent;
    fighting.anim = body.animator;
    fighting.distanceFromPlayer = s.chaseRadius;
    fighting.purseObject = s.purse;
    ensurePurse(world, s.purse);
    // Peaceful until struck.
    fighting.setEnabled(false);

    auto& damage = root.addComponent<game::world::pedestriansDamage>();
    damage.MaxHealth = s.health;
    damage.hitDamage = s.hitDamage;
    // Two distances are in play: this one comes from fightRadius, while the controller's field of
    // the same name above is set from chaseRadius.
    damage.distanceFromPlayer = s.fightRadius;
    damage.anim = body.animator;
    damage.HealthBar = buildHealthBar(world, root, body.height + kBarAbove, kPedestrianBar);
    // buildHealthBar returns the scaled bar, not the frame around it. Hiding the parent frame
    // takes the dark backing away too; hiding the bar alone would leave an empty box over the
    // head.
    damage.HealthBar->transform().parent()->gameObject().setActive(false);
    damage.sounds = hitSounds(world, root, 1.15f);
    damage.PlayerDead = soundObject(world, root, "DeathCry", "hit_3", 1.2f);
    world.endBatch();
}

void definePurse(engine::World& world) {
    // Repeated calls are harmless, which lets every robber and pedestrian ask for the purse as it
    // is built.
    if (world.templates().has("Purse")) return;
    world.templates().define("Purse", [](GameObject& root) {
        root.setTag("Money");
        root.setLayer(layer::Trigger);
        auto& area = root.addComponent<engine::physics::SphereCollider>();
        area.setRadius(0.7f);
        area.setCentre(Vec3(0, 0.3f, 0));
        // A trigger does not block movement, so the bag can be walked into. The sphere reaches
        // well past the small bag: centred at 0.3 with radius 0.7, it rises to 1 m.
        area.setTrigger(true);
        GameObject& bag = root.world().createObject("Bag", &root.transform());
        bag.transform().setLocalPosition(Vec3(0, 0.15f, 0));
        bag.addComponent<engine::render::MeshRenderer>(
            engine::render::Mesh::box(Vec3(0.3f, 0.22f, 0.12f)),
            engine::render::Material::coloured(Vec4(0.45f, 0.25f, 0.1f, 1)));
        GameObject& clasp = root.world().createObject("Clasp", &root.transform());
        // The bag's top is at 0.15 + 0.11 = 0.26, and the clasp fills 0.26 to 0.30. It is slightly
        // wider and deeper than the bag, so its edge shows from every side.
        clasp.transform().setLocalPosition(Vec3(0, 0.28f, 0));
        auto gold = engine::render::Material::coloured(Vec4(0.95f, 0.8f, 0.2f, 1));
        gold->emission = Vec3(0.3f, 0.25f, 0.05f);
        clasp.addComponent<engine::render::MeshRenderer>(
            engine::render::Mesh::box(Vec3(0.32f, 0.04f, 0.13f)), gold);
    });
}

}  // namespace scenes::characters
