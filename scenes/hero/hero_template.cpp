/*
 * Assembles the hero, a display copy of him and the camera that follows him. buildHero layers the
 * parts in order: physics, animator and body, ground movement, then the behaviour rig for flight,
 * which needs the "playerCom" child made before it. The model shares the animator and body code
 * but has no physics or controls. The camera is built afterwards from the finished hero, reading
 * his heading and crawler offset and handing itself back to his character.
 */
#include "scenes/hero/hero_template.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/controller_loader.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/fx/line_renderer.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rig_renderer.h"
#include "game/player/behaviour_rig.h"
#include "game/player/fly_behaviour.h"
#include "game/player/third_person_character.h"
#include "game/player/third_person_user_control.h"
#include "game/player/wall_crawler.h"
#include "game/state/layers.h"
#include "game/world/kickhit.h"
#include "kits/behaviour/behaviour_manager.h"
#include "kits/behaviour/orbit_camera.h"
#include "scenes/characters/person_skin.h"
#include "scenes/data_files.h"
#include "scenes/hero/bone_follower.h"
#include "scenes/hero/ground_rig_switch.h"

namespace scenes::hero {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
using engine::World;
namespace physics = engine::physics;
namespace render = engine::render;
namespace layer = game::state::layer;

namespace {

constexpr float kHeight = 1.8f;
constexpr float kRadius = 0.3f;
constexpr float kMass = 70;
// The foot box is 0.4 high with its centre at 0.2, so the stand-off worked out from it is 0.4 -
// 0.2 = 0.2.
constexpr float kFeetHeight = 0.4f;
// Left alone this long while he moves, the view swings back behind him at this rate (1/s).
constexpr float kRecentreDelay = 2.5f;
constexpr float kRecentreRate = 1.5f;
// Where the camera sits in its rig: back by most of the standing offset.
constexpr Vec3 kCameraInRig{-0.35f, -3.6f, -0.3f};

// The position is local to the parent, so these parts keep their place as the hero moves and
// turns.
GameObject& child(World& world, GameObject& parent, const std::string& name,
                  const Vec3& localPosition = Vec3(0)) {
    GameObject& o = world.createObject(name, &parent.transform());
    o.transform().setLocalPosition(localPosition);
    return o;
}

// A failed load is logged but doesn't stop the build; the animator is then created with whatever
// pointer the result holds.
std::shared_ptr<const engine::anim::AnimatorController> heroController(engine::Log& log) {
    const std::string path = (dataRoot() / "anim" / "hero.json").string();
    auto loaded = engine::anim::loadControllerFile(path);
    if (!loaded) log.error("Hero animator: {}", loaded.error);
    return loaded.controller;
}

// The rope end waits high up ahead of the hero and drifts a little while he is in the air,
// so the web seems to catch somewhere new each time.
void addRopeEndSway(engine::anim::ClipPlayer& player) {
    // The first and last keys are equal, so the loop closes without a jump. Between 0.5 s and 1.5
    // s the end crosses 5 units, from x 2.5 to -2.5, at a steady height of 15.
    engine::anim::TransformClip sway;
    sway.name = "sway";
    sway.length = 2;
    sway.loop = true;
    sway.position = {{0, Vec3(0, 14, 9)},
                     {0.5f, Vec3(2.5f, 15, 10)},
                     {1.5f, Vec3(-2.5f, 15, 10)},
                     {2, Vec3(0, 14, 9)}};
    player.addClip(std::move(sway));
    player.setPlayAutomatically(true);
    // Switched off here, so the sway doesn't run until something enables the player.
    player.setEnabled(false);
}

void addSoundObject(World& world, GameObject& hero, const std::string& name,
                    const std::string& clip) {
    // The name is sought in the whole world, hidden objects included, not just under this hero. An
    // object already there is kept, and a second hero would get no sound object of that name.
    if (world.findIncludingInactive(name)) return;
    auto& audio = world.ensureSystem<engine::audio::AudioSystem>();
    engine::audio::AudioSourceSettings settings;
    settings.clip = audio.clip(clip);
    child(world, hero, name).addComponent<engine::audio::AudioSource>(settings);
}

// Shared by the playable hero and the display model, so a change here shows on both. The rig comes
// first because the cape and muffler hold a reference to it.
void addBody(World& world, GameObject& hero) {
    auto& rig = hero.addComponent<engine::anim::HumanoidRig>();
    auto suit = render::Material::coloured(Vec4(0.75f, 0.08f, 0.1f, 1));
    auto skin = render::Material::coloured(Vec4(0.12f, 0.2f, 0.65f, 1));
    hero.addComponent<render::RigRenderer>(suit, skin).skin =
        scenes::characters::personSkin(world.log());

    GameObject& cape = child(world, hero, "CapeMesh");
    cape.addComponent<render::MeshRenderer>(render::Mesh::box(Vec3(0.5f, 0.75f, 0.04f)),
                                            render::Material::coloured(Vec4(0.8f, 0.65f, 0.1f, 1)));
    auto& capeFollow = cape.addComponent<BoneFollower>();
    capeFollow.rig = rig;
    capeFollow.bone = engine::anim::Bone::Chest;
    capeFollow.along = 0.2f;
    // Given in the chest's frame, so the cape keeps its place against the back when the torso
    // leans or turns.
    capeFollow.offset = Vec3(0, -0.2f, -0.16f);

    GameObject& muffler = child(world, hero, "MufralMesh");
    muffler.addComponent<render::MeshRenderer>(
        render::Mesh::cylinder(0.1f, 0.08f, 16),
        render::Material::coloured(Vec4(0.9f, 0.9f, 0.9f, 1)));
    auto& mufflerFollow = muffler.addComponent<BoneFollower>();
    mufflerFollow.rig = rig;
    mufflerFollow.bone = engine::anim::Bone::Neck;
    mufflerFollow.along = 0.3f;
}

// Adds walking, the web rope, the super kick and wall crawling. `box` must already be on the hero,
// as the character keeps a reference to it.
game::player::ThirdPersonCharacter& addGroundRig(World& world, GameObject& hero,
                                                 physics::BoxCollider& box) {
    auto& audio = world.ensureSystem<engine::audio::AudioSystem>();
    auto& character = hero.addComponent<game::player::ThirdPersonCharacter>();
    character.m_GroundCheckDistance = kHeroGroundCheckDistance;
    character.footsSoundActive = true;
    // Missing clips are skipped, so m_FootstepSounds may hold fewer than four entries and may be
    // empty; don't index it by a fixed count.
    for (int i = 1; i <= 4; ++i)
        if (auto clip = audio.clip("footstep_" + std::to_string(i)))
            character.m_FootstepSounds.push_back(std::move(clip));
    character.SwingSound = audio.clip("web_shot");
    character.boxCollider = box;

    GameObject& origin = child(world, hero, "RefRopeOrigin", Vec3(0.35f, 1.45f, 0.25f));
    // The same point as the first key of the sway, so the end doesn't jump when the clip starts.
    GameObject& end = child(world, hero, "RefRopeEnd", Vec3(0, 14, 9));
    addRopeEndSway(end.addComponent<engine::anim::ClipPlayer>());
    GameObject& ropeObject = child(world, hero, "Rope");
    auto& rope = ropeObject.addComponent<engine::fx::LineRenderer>();
    // A web rope that reads on a phone: thicker at the hand, a little slack, twisted.
    rope.setStartWidth(0.035f);
    rope.setEndWidth(0.05f);
    rope.setSag(0.03f);
    rope.setTwist(0.25f);
    rope.setColour(Vec4(0.92f, 0.92f, 0.95f, 1));
    // Two points from the outset give the line something valid to draw before its ends are first
    // updated.
    rope.setPositions(
        std::vector<Vec3>{hero.transform().position(), origin.transform().position()});
    ropeObject.setActive(false);
    character.Rope = rope;
    character.RefRopeOrigin = origin;
    character.RefRopeEnd = end;

    // Centred 1.2 ahead with a radius of 1.5, the sphere reaches 2.7 in front of him and 0.3
    // behind his centre line. It starts disabled, so walking up to someone doesn't count as a
    // kick.
    GameObject& kick = child(world, hero, "superkick", Vec3(0, 1, 1.2f));
    auto& sphere = kick.addComponent<physics::SphereCollider>();
    sphere.setRadius(1.5f);
    sphere.setTrigger(true);
    sphere.setEnabled(false);
    kick.addComponent<game::world::kickhit>();
    character.superkick = kick;

    hero.addComponent<game::player::WallCrawler>();
    hero.addComponent<game::player::ThirdPersonUserControl>();
    return character;
}

}  // namespace

// `position` is where his feet stand, since the collider is raised by half its height. Steps below
// rely on earlier ones, so keep their order when adding parts.
GameObject& buildHero(World& world, const Vec3& position) {
    world.beginBatch();
    GameObject& hero = world.createObject("hero");
    hero.setTag("Player");
    hero.setLayer(layer::Player);
    hero.transform().setPosition(position);

    auto& body = hero.addComponent<physics::RigidBody>();
    body.setMass(kMass);
    // Stops collisions from tipping him over; rotation about Y stays free so that he can turn.
    body.setConstraints(physics::Freeze::RotationX | physics::Freeze::RotationZ);
    // A threshold of zero keeps the body from falling asleep while he stands still.
    body.setSleepThreshold(0);
    auto& capsule = hero.addComponent<physics::CapsuleCollider>();
    capsule.setRadius(kRadius);
    capsule.setHeight(kHeight);
    capsule.setCentre(Vec3(0, kHeight / 2, 0));
    // Root motion sets the speed; friction would only eat it and glue him to walls.
    physics::PhysicsMaterial slick;
    slick.staticFriction = 0;
    slick.dynamicFriction = 0;
    // Minimum makes the contact's friction 0 whatever the other surface has; an average would let
    // a rough wall hold him.
    slick.frictionCombine = physics::Combine::Minimum;
    capsule.setMaterial(slick);
    // The feet, measured for the stand-off from climbed surfaces (its height less its
    // centre's), never simulated.
    auto& box = hero.addComponent<physics::BoxCollider>();
    box.setSize(Vec3(2 * kRadius, kFeetHeight, 2 * kRadius));
    box.setCentre(Vec3(0, kFeetHeight / 2, 0));
    box.setEnabled(false);

    hero.addComponent<engine::anim::Animator>(heroController(world.log()));
    addBody(world, hero);
    hero.addComponent<engine::audio::AudioSource>();

    addGroundRig(world, hero, box);
    // Comes after addGroundRig, so the three components exist when the switch looks for them on
    // its parent.
    child(world, hero, "playerCom").addComponent<GroundRigSwitch>();
    addSoundObject(world, hero, "FightSound", "hit_1");
    addSoundObject(world, hero, "Player Dead Sound", "hit_3");
    addSoundObject(world, hero, "JumpSound", "jump");
    addSoundObject(world, hero, "LandSound", "land");

    hero.addComponent<kits::behaviour::BehaviourManager>();
    game::player::installBehaviourRig(hero);
    // Relies on the child made above under exactly this name. Flight gets the object itself, so
    // hiding it reaches GroundRigSwitch and stops the ground rig.
    if (auto* fly = hero.getComponent<game::player::FlyBehaviour>())
        fly->playerCom = hero.transform().find("playerCom")->gameObject();
    world.endBatch();
    return hero;
}

// For showing him without play: it has no rigid body, colliders, sounds or movement components,
// and no "Player" tag, so lookups by that tag don't find it.
GameObject& buildHeroModel(World& world, const Vec3& position) {
    GameObject& model = world.createObject("heroModel");
    model.transform().setPosition(position);
    model.addComponent<engine::anim::Animator>(heroController(world.log()));
    addBody(world, model);
    return model;
}

// Three nested objects share the work: the root orbits the hero, "CameraRig" carries the standing
// offset and the camera sits inside it. Keeping them apart lets the rig's offset change without
// touching the orbit.
GameObject& buildPlayerCamera(World& world, GameObject& hero) {
    world.beginBatch();
    GameObject& root = world.createObject("PlayerCamera");
    auto& orbit = root.addComponent<kits::behaviour::OrbitCamera>();
    orbit.setTarget(&hero);
    orbit.setCollisionMask(layer::heroGroundMask);
    orbit.setCamOffset(Vec3(0, 0, -4.5f));
    // Starts with the hero's own heading, so turn him before calling this if the view is to open
    // behind him.
    orbit.setAngles(hero.transform().eulerAngles().y, -10);
    orbit.setRecentre(kRecentreDelay, kRecentreRate);

    auto* crawler = hero.getComponent<game::player::WallCrawler>();
    // Without a crawler the fallback gives a rig at (0.75, 3.8, 0.3); adding kCameraInRig leaves
    // the camera at (0.4, 0.2, 0) from the root, slightly to one side.
    const Vec3 standing = crawler ? crawler->standingCameraOffset : Vec3(0.75f, 3.8f, 0.3f);
    GameObject& rig = child(world, root, "CameraRig", standing);
    // The rig offsets are large for an orbit camera; the camera sits back by most of the
    // standing offset, so standing it shows the hero over the shoulder and crawling it drops
    // low and behind.
    GameObject& cameraObject = child(world, rig, "Main Camera", kCameraInRig);
    cameraObject.setTag("MainCamera");
    cameraObject.addComponent<render::Camera>().setClipPlanes(0.1f, 1500);

    // The character needs the camera object, which doesn't exist yet when buildHero runs, so the
    // link is made here.
    if (auto* character = hero.getComponent<game::player::ThirdPersonCharacter>())
        character->Cam = cameraObject;
    world.endBatch();
    return root;
}

}  // namespace scenes::hero
