/*
 * Builds the body that all street characters share: colliders, navigation agent, animator, rig,
 * clothes, trimmings, striking limbs and a hit spark. A look is first turned into a Build of
 * proportions and colours, and the later steps take their sizes from it, so colliders, agent and
 * drawn figure agree. Parts worn or swung are separate children that follow a bone of the rig. The
 * result hands the caller the agent, animator, limbs and height it needs to attach behaviour.
 */
#include "scenes/characters/street_body.h"

#include <array>
#include <map>
#include <memory>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/anim/controller_loader.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rig_renderer.h"
#include "game/state/layers.h"
#include "scenes/characters/person_skin.h"
#include "scenes/data_files.h"
#include "scenes/hero/bone_follower.h"

namespace scenes::characters {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
using engine::anim::Bone;
namespace physics = engine::physics;
namespace render = engine::render;

namespace {

// Extra radius of the volume that receives blows. A body of radius 0.3 m can thus be hit within
// 0.8 m of its axis.
constexpr float kReachAllowance = 0.5f;

// buildOf fills this by position, so a field moved or inserted here must be matched in each of its
// return lists.
struct Build {
    float scale = 1;     // of the 1.8 m rest body
    float girth = 1;     // limb thickness
    float headSize = 1;  // head thickness
    Vec4 top;            // shirt, jacket or skin of the upper body
    Vec4 legs;           // trousers
    Vec4 head;           // skin, mask or helmet
};

// Passers-by wear one of these, shirt and trousers.
constexpr std::array<std::array<Vec4, 2>, 6> kCivilianClothes{{
    {Vec4(0.85f, 0.55f, 0.15f, 1), Vec4(0.2f, 0.25f, 0.4f, 1)},
    {Vec4(0.3f, 0.6f, 0.85f, 1), Vec4(0.35f, 0.3f, 0.25f, 1)},
    {Vec4(0.9f, 0.9f, 0.88f, 1), Vec4(0.15f, 0.15f, 0.18f, 1)},
    {Vec4(0.75f, 0.25f, 0.45f, 1), Vec4(0.25f, 0.35f, 0.55f, 1)},
    {Vec4(0.35f, 0.65f, 0.35f, 1), Vec4(0.5f, 0.45f, 0.35f, 1)},
    {Vec4(0.95f, 0.8f, 0.3f, 1), Vec4(0.3f, 0.3f, 0.32f, 1)},
}};
// Picked by the same variant as the clothes. As 3 divides 6, each outfit comes with one fixed
// skin, which gives six different passers-by and not eighteen: variants 1 and 7 are identical.
constexpr std::array<Vec4, 3> kSkins{Vec4(0.93f, 0.76f, 0.62f, 1), Vec4(0.62f, 0.43f, 0.3f, 1),
                                     Vec4(0.4f, 0.27f, 0.18f, 1)};

// The variant matters to civilians alone; the other looks return from inside the switch.
Build buildOf(Look look, int variant) {
    switch (look) {
        case Look::Thug:  // broad, in a dark tracksuit
            return {1.04f,    1.3f, 1.05f, Vec4(0.16f, 0.16f, 0.2f, 1), Vec4(0.1f, 0.1f, 0.12f, 1),
                    kSkins[1]};
        case Look::Zombie:  // gaunt, in rotten rags, grey-green skin
            return {0.98f,
                    0.8f,
                    1.0f,
                    Vec4(0.42f, 0.36f, 0.24f, 1),
                    Vec4(0.3f, 0.27f, 0.2f, 1),
                    Vec4(0.45f, 0.6f, 0.4f, 1)};
        case Look::Alien:  // tall and thin, violet, a big pale-green head
            return {1.12f,
                    0.75f,
                    1.55f,
                    Vec4(0.45f, 0.2f, 0.7f, 1),
                    Vec4(0.32f, 0.12f, 0.5f, 1),
                    Vec4(0.55f, 0.95f, 0.65f, 1)};
        case Look::Robber:  // black clothes and a black balaclava
            return {1.0f,
                    1.1f,
                    1.0f,
                    Vec4(0.08f, 0.08f, 0.08f, 1),
                    Vec4(0.05f, 0.05f, 0.05f, 1),
                    Vec4(0.12f, 0.12f, 0.12f, 1)};
        case Look::Civilian:
            break;
    }
    // Converting to unsigned before taking the remainder keeps the index in range even for a
    // negative variant.
    const auto& clothes =
        kCivilianClothes[static_cast<std::size_t>(variant) % kCivilianClothes.size()];
    return {0.97f,      1.0f,       1.0f,
            clothes[0], clothes[1], kSkins[static_cast<std::size_t>(variant) % kSkins.size()]};
}

std::shared_ptr<const engine::anim::AnimatorController> controllerFor(engine::Log& log,
                                                                      const std::string& file) {
    // Every character of a kind shares one controller.
    static std::map<std::string, std::shared_ptr<const engine::anim::AnimatorController>> cache;
    // The cache is keyed by file name and lasts as long as the program, so a file is parsed once
    // however many characters use it. Failures are not stored: each later character tries the file
    // again and logs the error again.
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    const std::string path = (dataRoot() / "anim" / file).string();
    auto loaded = engine::anim::loadControllerFile(path);
    if (!loaded.controller) {
        log.error("Street character animator: {}", loaded.error);
        return nullptr;
    }
    cache.emplace(file, loaded.controller);
    return loaded.controller;
}

// The hips count as legs, so the trousers reach the waist. The two renderers of plain limbs rely
// on this split, each bone being drawn by exactly one of them.
bool isLeg(Bone b) {
    switch (b) {
        case Bone::Hips:
        case Bone::LeftUpperLeg:
        case Bone::LeftLowerLeg:
        case Bone::LeftFoot:
        case Bone::RightUpperLeg:
        case Bone::RightLowerLeg:
        case Bone::RightFoot:
            return true;
        default:
            return false;
    }
}

// One skin dressed in the top, the trousers and the bare skin; without the skin, two
// renderers of plain limbs over one rig: the trousers draw the hips and legs, the top the rest.
void addClothes(GameObject& root, const Build& b) {
    // The skin decides between two ways of drawing, and the return at the end of this block keeps
    // the plain limbs from being added over it.
    if (auto skin = personSkin(root.world().log())) {
        auto& body = root.addComponent<render::RigRenderer>(render::Material::coloured(b.top),
                                                            render::Material::coloured(b.head));
        body.legs = render::Material::coloured(b.legs);
        body.skin = std::move(skin);
        for (int i = 0; i < engine::anim::kBoneCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // Multiplies the default widths rather than replacing them, so the bones keep their
            // proportions. For an alien the head grows by 1.55 while the other bones thin to 0.75.
            body.widths[k] *= static_cast<Bone>(i) == Bone::Head ? b.headSize : b.girth;
        }
        return;
    }
    auto& top = root.addComponent<render::RigRenderer>(render::Material::coloured(b.top),
                                                       render::Material::coloured(b.head));
    auto& legs = root.addComponent<render::RigRenderer>(render::Material::coloured(b.legs));
    for (int i = 0; i < engine::anim::kBoneCount; ++i) {
        const auto bone = static_cast<Bone>(i);
        const auto k = static_cast<std::size_t>(i);
        const float girth = bone == Bone::Head ? b.headSize : b.girth;
        // Zero width is how a renderer leaves a bone out: the top drops the hips and legs here,
        // and the trousers drop everything else on the next line.
        top.widths[k] = isLeg(bone) ? 0.0f : top.widths[k] * girth;
        legs.widths[k] = isLeg(bone) ? legs.widths[k] * b.girth : 0.0f;
    }
}

// The object is a child of the root, not of a bone, and BoneFollower is given what it needs to
// place it. The rig must therefore exist before any trimming or limb is made.
GameObject& follower(engine::World& world, GameObject& root, const std::string& name,
                     engine::anim::HumanoidRig& rig, Bone bone, float along,
                     const Vec3& offset = Vec3(0)) {
    GameObject& o = world.createObject(name, &root.transform());
    auto& follow = o.addComponent<hero::BoneFollower>();
    follow.rig = rig;
    follow.bone = bone;
    follow.along = along;
    follow.offset = offset;
    return o;
}

// A trimming worn on one bone: a follower of the bone drawn with `mesh`.
GameObject& trimming(engine::World& world, GameObject& root, const std::string& name,
                     engine::anim::HumanoidRig& rig, Bone bone, float along, const Vec3& offset,
                     render::MeshPtr mesh, render::MaterialPtr material) {
    GameObject& o = follower(world, root, name, rig, bone, along, offset);
    o.addComponent<render::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// Two eyes on the head, mirrored across the face; `at` places the right one.
void addEyes(engine::World& world, GameObject& root, engine::anim::HumanoidRig& rig, const Vec3& at,
             const render::MeshPtr& mesh, const render::MaterialPtr& material) {
    // The sign flips just the sideways offset, so one position serves both eyes, and they share
    // one mesh and one material.
    for (float side : {-1.0f, 1.0f})
        trimming(world, root, "Eye", rig, Bone::Head, 0.5f, Vec3(at.x * side, at.y, at.z), mesh,
                 material);
}

// What makes each kind read at a glance beyond colour: the thug's cap, the alien's antennae
// and glowing eyes, the zombie's sickly glow.
void addTrimmings(engine::World& world, GameObject& root, engine::anim::HumanoidRig& rig, Look look,
                  const Build& b) {
    switch (look) {
        case Look::Thug: {
            trimming(world, root, "Cap", rig, Bone::Head, 0.75f, Vec3(0),
                     render::Mesh::cylinder(0.14f, 0.08f, 16),
                     render::Material::coloured(Vec4(0.85f, 0.1f, 0.1f, 1)));
            break;
        }
        case Look::Alien: {
            auto antenna = render::Material::coloured(Vec4(0.2f, 1.0f, 0.5f, 1));
            // Emission makes the antennae glow by themselves. Stems and tips share this material,
            // so a change here shows on all four pieces.
            antenna->emission = Vec3(0.1f, 0.6f, 0.3f);
            for (float side : {-1.0f, 1.0f}) {
                trimming(world, root, "Antenna", rig, Bone::Head, 1.0f, Vec3(0.08f * side, 0.1f, 0),
                         render::Mesh::cylinder(0.015f, 0.22f, 8), antenna);
                trimming(world, root, "AntennaTip", rig, Bone::Head, 1.0f,
                         Vec3(0.08f * side, 0.22f, 0), render::Mesh::sphere(0.04f, 10, 8), antenna);
            }
            addEyes(world, root, rig, Vec3(0.07f, 0, 0.15f), render::Mesh::sphere(0.05f, 10, 8),
                    render::Material::coloured(Vec4(0.05f, 0.05f, 0.05f, 1)));
            break;
        }
        case Look::Zombie: {
            auto eyes = render::Material::coloured(Vec4(1, 0.9f, 0.2f, 1));
            eyes->emission = Vec3(0.8f, 0.6f, 0.1f);
            addEyes(world, root, rig, Vec3(0.05f, 0.02f, 0.11f), render::Mesh::sphere(0.025f, 8, 6),
                    eyes);
            break;
        }
        case Look::Robber: {
            // A negative z offset puts the bag on the robber's back, the opposite side from the
            // eyes of the other kinds.
            trimming(world, root, "LootBag", rig, Bone::Chest, 0.4f, Vec3(0, 0, -0.2f),
                     render::Mesh::sphere(0.2f, 12, 8),
                     render::Material::coloured(Vec4(0.55f, 0.45f, 0.3f, 1)));
            break;
        }
        case Look::Civilian:
            break;
    }
    (void)b;
}

// A striking limb: a kinematic box trigger on one bone, off until the character attacks.
GameObject& addLimb(engine::World& world, GameObject& root, engine::anim::HumanoidRig& rig,
                    const std::string& name, Bone bone, float size) {
    // The follower moves the limb with the animated bone, which is why its body is made kinematic
    // below: physics must not push it off the arm or leg.
    GameObject& limb = follower(world, root, name, rig, bone, 0.6f);
    limb.setTag("EnemyHand");
    // Takes the root's layer as it is at this moment, so the limbs fall under the same ignored
    // collision pairs as the body. Changing the root's layer afterwards would not reach them.
    limb.setLayer(root.layer());
    limb.addComponent<physics::RigidBody>().setKinematic(true);
    auto& box = limb.addComponent<physics::BoxCollider>();
    box.setSize(Vec3(size));
    box.setTrigger(true);
    // Left on, the limb would register contact whenever the character merely walked past the hero.
    box.setEnabled(false);
    return limb;
}

void addSpark(engine::World& world, GameObject& root, float height) {
    // Sits at seven tenths of the height and a little in front, about 1.26 m up on a 1.8 m body.
    GameObject& spark = world.createObject("HitSpark", &root.transform());
    spark.transform().setLocalPosition(Vec3(0, height * 0.7f, 0.2f));
    auto& fx = spark.addComponent<engine::fx::ParticleSystem>();
    fx.setPlayOnAwake(false);
    // With no rate and no play on awake the system stays silent until other code makes it emit;
    // the settings below shape that burst.
    fx.setEmissionRate(0);
    fx.setStartSize(0.12f);
    fx.setStartSpeed(3);
    fx.setStartLifetime(0.25f);
    fx.setConeAngle(70);
    fx.setStartColour(Vec4(1, 0.9f, 0.5f, 1));
    fx.setEndColour(Vec4(1, 0.3f, 0.1f, 0));
    fx.setMaxParticles(24);
}

}  // namespace

// The root must already have its final layer, since the limbs copy it. The variant has an effect
// on the civilian look alone.
StreetBody buildStreetBody(engine::World& world, GameObject& root, Look look,
                           const std::string& animation, int variant) {
    const Build b = buildOf(look, variant);
    StreetBody out;
    // The same scale is given to the rig further down, so the colliders match the drawn figure: an
    // alien stands 1.8 x 1.12 = 2.016 m tall.
    out.height = 1.8f * b.scale;
    // Thin builds keep the full 0.3 m, and just a broad one widens it: a zombie's 0.8 x 0.9 = 0.72
    // is raised to 1, while a thug's 1.3 x 0.9 = 1.17 gives 0.351 m.
    const float radius = 0.3f * std::max(1.0f, b.girth * 0.9f);

    // Solid to the hero, moved only by its agent, and out of the walkable mesh.
    root.addComponent<physics::RigidBody>().setKinematic(true);
    auto& body = root.addComponent<physics::CapsuleCollider>();
    body.setRadius(radius);
    body.setHeight(out.height);
    // Raised by half the height because the object's origin is at the feet.
    body.setCentre(Vec3(0, out.height / 2, 0));
    // Where the hero's fists land: wider than the body, so a blow thrown from arm's length
    // finds its mark on a small screen.
    auto& volume = root.addComponent<physics::CapsuleCollider>();
    volume.setRadius(radius + kReachAllowance);
    // Keeps the body's centre, so the extra 0.2 m is shared out as 0.1 m above the head and 0.1 m
    // below the feet.
    volume.setHeight(out.height + 0.2f);
    volume.setCentre(Vec3(0, out.height / 2, 0));
    // Must be a trigger: as a solid it would hold the hero half a metre away from the body.
    volume.setTrigger(true);

    auto& agent = root.addComponent<engine::nav::NavMeshAgent>();
    // Slightly wider than the solid capsule, so paths planned for the agent leave the body a small
    // gap at walls.
    agent.setRadius(radius + 0.05f);
    agent.setHeight(out.height);
    out.agent = &agent;

    auto& animator =
        root.addComponent<engine::anim::Animator>(controllerFor(world.log(), animation));
    // The agent alone moves the character. Movement stored in the clips would otherwise add to it
    // and pull the body off its path.
    animator.setApplyRootMotion(false);
    out.animator = &animator;
    auto& rig = root.addComponent<engine::anim::HumanoidRig>();
    rig.setScale(b.scale);
    addClothes(root, b);
    addTrimmings(world, root, rig, look, b);

    // The builders copy this list unchanged into HitColliders, so the order right hand, left hand,
    // right foot is what the controllers receive. The foot's box is a little larger than the
    // hands'.
    out.hitColliders.push_back(addLimb(world, root, rig, "RightHandHit", Bone::RightHand, 0.22f));
    out.hitColliders.push_back(addLimb(world, root, rig, "LeftHandHit", Bone::LeftHand, 0.22f));
    out.hitColliders.push_back(addLimb(world, root, rig, "RightFootHit", Bone::RightFoot, 0.26f));
    addSpark(world, root, out.height);
    // The root's own source gets no clip here; the blows and cries are given sources on child
    // objects by the builders.
    root.addComponent<engine::audio::AudioSource>();
    return out;
}

}  // namespace scenes::characters
