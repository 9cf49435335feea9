/*
 * Equips an existing hero for missions in three steps: damage feedback, the mission handler with
 * its flight trails, and striking spheres for his hands and feet. Sparks, trails and spheres are
 * separate objects that a BoneFollower carries along with the animated body. The hero's rig and
 * animator are fetched at the start of their use, not created, so his body must be built before
 * this runs.
 */
#include "scenes/hero/hero_missions.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "game/player/player_damage.h"
#include "game/player/player_handler.h"
#include "game/state/layers.h"
#include "scenes/hero/bone_follower.h"
#include "scenes/hero/strike_hands.h"

namespace scenes::hero {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
using engine::anim::Bone;

namespace {

// Makes an object carried by a bone. Since BoneFollower sets a world transform, `parent` decides
// ownership in the hierarchy and not the place. With a null rig the object simply stays where it
// was put.
GameObject& follower(engine::World& world, engine::Transform* parent, const std::string& name,
                     engine::anim::HumanoidRig* rig, Bone bone, float along) {
    GameObject& o = world.createObject(name, parent);
    auto& follow = o.addComponent<BoneFollower>();
    follow.rig = rig;
    follow.bone = bone;
    follow.along = along;
    return o;
}

// A pale streak left behind a hand or foot while he flies.
void trail(engine::fx::ParticleSystem& p) {
    p.setStartSize(0.12f);
    p.setStartSpeed(0.2f);
    p.setStartLifetime(0.45f);
    p.setStartColour(Vec4(0.85f, 0.93f, 1.0f, 0.8f));
    p.setEndColour(Vec4(0.5f, 0.7f, 1.0f, 0));
    p.setGravityModifier(0);
    // At 90 particles a second living 0.45 s, about 41 are alive at once, so the cap of 64 doesn't
    // cut the streak short. Raise the cap along with the rate or the lifetime.
    p.setMaxParticles(64);
    p.setEmissionRate(90);
    p.setConeAngle(4);
    p.setConeRadius(0.03f);
    p.collision().enabled = false;
    p.setPlayOnAwake(true);
}

// A short burst of sparks where he is struck.
void sparks(engine::fx::ParticleSystem& p) {
    p.setStartSize(0.08f);
    p.setStartSpeed(3);
    p.setStartLifetime(0.3f);
    p.setStartColour(Vec4(1, 0.85f, 0.4f, 1));
    p.setEndColour(Vec4(1, 0.3f, 0.1f, 0));
    p.setGravityModifier(0.5f);
    p.setMaxParticles(24);
    // No steady emission and no play on awake: sparks have to be asked for, and the cap of 24
    // bounds a burst.
    p.setEmissionRate(0);
    p.setConeAngle(60);
    p.collision().enabled = false;
    p.setPlayOnAwake(false);
}

}  // namespace

// Call once per hero: a second call would add another "heroStrikes" object and another set of
// followers.
void addHeroMissionParts(engine::World& world, GameObject& hero) {
    auto* rig = hero.getComponent<engine::anim::HumanoidRig>();
    auto& audio = world.ensureSystem<engine::audio::AudioSystem>();

    // Blows taken.
    auto& damage = hero.addComponent<game::player::PlayerDamage>();
    GameObject& hit = follower(world, &hero.transform(), "hitEffect", rig, Bone::Chest, 0.5f);
    // Just a starting place near the chest; once the rig is there, the follower overwrites it in
    // each after-movement phase.
    hit.transform().setLocalPosition(Vec3(0, 1.3f, 0.2f));
    auto& burst = hit.addComponent<engine::fx::ParticleSystem>();
    sparks(burst);
    damage.hitEffect = burst;
    // Counts from 1 because the clips are named hit_1 to hit_4.
    for (int i = 1; i <= 4; ++i) {
        GameObject& s = world.createObject("hitSound" + std::to_string(i), &hero.transform());
        engine::audio::AudioSourceSettings settings;
        settings.clip = audio.clip("hit_" + std::to_string(i));
        settings.volume = 0.8f;
        s.addComponent<engine::audio::AudioSource>(settings);
        damage.sounds.emplace_back(s);
    }

    // Mission volumes, the fade, carrying and the flight trails.
    auto& handler = hero.addComponent<game::player::Player_Handler>();
    handler.anim = hero.getComponent<engine::anim::Animator>();
    const std::pair<const char*, Bone> trailBones[] = {{"trailLeftHand", Bone::LeftHand},
                                                       {"trailRightHand", Bone::RightHand},
                                                       {"trailLeftFoot", Bone::LeftFoot},
                                                       {"trailRightFoot", Bone::RightFoot}};
    for (const auto& [name, bone] : trailBones) {
        GameObject& t = follower(world, &hero.transform(), name, rig, bone, 1);
        trail(t.addComponent<engine::fx::ParticleSystem>());
        // Hidden until flight, so he leaves no streak on the ground; the handler gets the list to
        // show them.
        t.setActive(false);
        handler.Trails.emplace_back(t);
    }

    // Blows given: apart from his body, on the layer of his own colliders.
    GameObject& fists = world.createObject("heroStrikes");
    // These objects have no tie to the hero's transform, so the followers alone keep the spheres
    // on him.
    auto& strikes = fists.addComponent<StrikeHands>();
    strikes.animator = hero.getComponent<engine::anim::Animator>();
    const std::pair<const char*, Bone> strikeBones[] = {{"rightFist", Bone::RightHand},
                                                        {"leftFist", Bone::LeftHand},
                                                        {"rightFoot", Bone::RightFoot},
                                                        {"leftFoot", Bone::LeftFoot}};
    for (const auto& [name, bone] : strikeBones) {
        // 0.8 centres the sphere a little short of the bone's end, and its radius of 0.22 reaches
        // past the knuckles or toes.
        GameObject& f = follower(world, &fists.transform(), name, rig, bone, 0.8f);
        f.setTag("PlayerHand");
        f.setLayer(game::layers::Player);
        // Moved by the bone, not by physics; kinematic, so the kinematic fighters feel it.
        f.addComponent<engine::physics::RigidBody>().setKinematic(true);
        auto& sphere = f.addComponent<engine::physics::SphereCollider>();
        sphere.setRadius(0.22f);
        sphere.setTrigger(true);
        // Off at first, so merely brushing against someone isn't a blow. StrikeHands holds the
        // references through which the spheres can be switched.
        sphere.setEnabled(false);
        strikes.spheres.emplace_back(sphere);
    }
}

}  // namespace scenes::hero
