#include "scenes/career/career_hero.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/state/layers.h"
#include "kits/behaviour/behaviour_manager.h"
#include "kits/behaviour/orbit_camera.h"
#include "kits/vehicle/vehicle_camera.h"
#include "kits/vehicle/vehicle_entry.h"

namespace scenes {

using namespace engine;

GameObject& buildCareerHero(World& world, const Vec3& position) {
    GameObject& hero = world.createObject("hero");
    hero.setTag("Player");
    hero.setLayer(game::state::layer::Player);
    hero.transform().setPosition(position);
    auto& body = hero.addComponent<physics::RigidBody>();
    body.setMass(70);
    body.setConstraints(physics::Freeze::RotationX | physics::Freeze::RotationZ);
    auto& capsule = hero.addComponent<physics::CapsuleCollider>();
    capsule.setHeight(1.8f);
    capsule.setRadius(0.35f);
    capsule.setCentre({0, 0.9f, 0});
    hero.addComponent<audio::AudioSource>();
    hero.addComponent<kits::behaviour::BehaviourManager>().setGroundMask(
        game::state::layer::heroGroundMask);
    hero.addComponent<kits::vehicle::VehicleEntry>();
    // A plain body until the hero's rig is dressed on.
    GameObject& look = world.createObject("PlayerMesh", &hero.transform());
    look.transform().setLocalPosition({0, 0.9f, 0});
    look.addComponent<render::MeshRenderer>(render::Mesh::capsule(0.35f, 1.8f),
                                            render::Material::coloured({0.8f, 0.1f, 0.1f, 1}));
    return hero;
}

GameObject& buildCareerCamera(World& world, GameObject& hero) {
    GameObject& rig = world.createObject("playerCamera");
    rig.setTag("MainCamera");
    auto& camera = rig.addComponent<render::Camera>();
    camera.setFieldOfView(60);
    auto& orbit = rig.addComponent<kits::behaviour::OrbitCamera>();
    orbit.setTarget(&hero);
    rig.addComponent<kits::vehicle::VehicleCamera>().setEnabled(false);
    return rig;
}

}  // namespace scenes
