#pragma once
// The smallest scene the ground rig shows its rules in: a floor on the Ground layer and the
// hero from the real template (hero.json, capsule, ground rig), stepped at exactly one
// physics step per frame. Input goes through the joystick kit and the script source, as a
// player's would.

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/script_input.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/player/third_person_character.h"
#include "game/player/third_person_user_control.h"
#include "game/player/wall_crawler.h"
#include "game/state/layers.h"
#include "scenes/hero/hero_template.h"

namespace heroscene {

using namespace engine;
using game::player::CharacterCameraMode;
using game::player::ThirdPersonCharacter;
using game::player::ThirdPersonUserControl;
using game::player::WallCrawler;
namespace layer = game::state::layer;

constexpr double kStep = 0.02;

class HeroScene {
  public:
    explicit HeroScene(const Vec3& heroAt = Vec3(0)) {
        floor = &box("Floor", Vec3(0, -0.5f, 0), Vec3(200, 1, 200), layer::Ground);
        hero = &scenes::hero::buildHero(world, heroAt);
        character = hero->getComponent<ThirdPersonCharacter>();
        control = hero->getComponent<ThirdPersonUserControl>();
        control->controlMode = ThirdPersonUserControl::kTouch;
    }

    GameObject& box(const std::string& name, const Vec3& centre, const Vec3& size, int onLayer) {
        GameObject& o = world.createObject(name);
        o.setLayer(onLayer);
        o.transform().setPosition(centre);
        o.addComponent<physics::BoxCollider>().setSize(size);
        return o;
    }

    // A camera tagged "MainCamera" looking along its yaw, level.
    GameObject& mainCamera(float yawDegrees, const Vec3& at = Vec3(0, 2, -4)) {
        GameObject& o = world.createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(at);
        o.transform().setEulerAngles(Vec3(0, yawDegrees, 0));
        o.addComponent<render::Camera>();
        return o;
    }

    input::VirtualControls& kit() { return world.ensureSystem<input::VirtualControls>(); }
    anim::Animator& animator() { return *hero->getComponent<anim::Animator>(); }
    physics::RigidBody& body() { return *hero->getComponent<physics::RigidBody>(); }
    float gravity() { return std::abs(world.ensureSystem<physics::PhysicsWorld>().gravity().y); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.frame(kStep);
    }
    void run(double seconds) { step(static_cast<int>(std::lround(seconds / kStep))); }
    // Lets the hero come to rest on the floor.
    void settle() { run(0.5); }

    World world;
    input::ScriptInput script{world};
    GameObject* floor = nullptr;
    GameObject* hero = nullptr;
    ThirdPersonCharacter* character = nullptr;
    ThirdPersonUserControl* control = nullptr;
};

}  // namespace heroscene
