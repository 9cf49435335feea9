#pragma once
// The smallest scene for the behaviour rig: a floor, a hero with body, capsule, the shipped
// behaviour animator and the rig installed, a camera the stick is relative to (with a
// disabled orbit camera, so tests aim it by hand), and the sounds the rig plays.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller_loader.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/core/world.h"
#include "engine/input/touch_controls.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/physics_world.h"
#include "game/flow/career_game_play_manager.h"
#include "game/player/behaviour_rig.h"
#include "game/player/fly_behaviour.h"
#include "game/player/move_behaviour.h"
#include "kits/behaviour/behaviour.h"

namespace behaviourrigtest {

using engine::Vec3;
using game::player::FlyBehaviour;
using game::player::MoveBehaviour;
using kits::behaviour::BehaviourManager;
namespace physics = engine::physics;

// One frame of this length runs exactly one physics step.
constexpr double kStep = 0.02;

inline std::filesystem::path sourceDir() {
    if (const char* dir = std::getenv("SUPERHERO_SOURCE_DIR")) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

inline std::shared_ptr<const engine::anim::AnimatorController> heroController() {
    static const auto loaded =
        engine::anim::loadControllerFile((sourceDir() / "data/anim/hero_behaviour.json").string());
    EXPECT_TRUE(loaded) << loaded.error;
    return loaded.controller;
}

// Every class-wide value the rig reads or writes, as a fresh run has them.
inline void resetClassWide() {
    FlyBehaviour::fly = false;
    FlyBehaviour::checkFlyPosition = false;
    MoveBehaviour::checkMovement = false;
    MoveBehaviour::speed = 0;
    MoveBehaviour::speedSeeker = 1;
    BehaviourManager::sprint = false;
    BehaviourManager::canSprint = true;
    game::flow::CareerGamePlayManager::checkSprint = false;
}

// A behaviour that only stands in for "some other behaviour" on the manager.
class OtherBehaviour : public kits::behaviour::GenericBehaviour {
  public:
    OtherBehaviour() : GenericBehaviour("OtherBehaviour") {}
    int steps = 0;
    void localPhysicsStep() override { ++steps; }
};

class BehaviourRigScene : public testing::Test {
  protected:
    BehaviourRigScene() {
        resetClassWide();
        world.prefs().setInt("CareerMode", 1);
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<physics::BoxCollider>().setSize({200, 1, 200});

        body.setConstraints(physics::Freeze::Rotation);
        capsule.setRadius(0.4f);
        capsule.setHeight(1.8f);
        capsule.setCentre({0, 0.9f, 0});
        manager.setPlayerCamera(&camera.transform());
        orbit.setEnabled(false);
        game::player::installBehaviourRig(hero);
        move = hero.getComponent<MoveBehaviour>();
        fly = hero.getComponent<FlyBehaviour>();
        fly->playerCom = playerCom;

        sound("FightSound");
        sound("Player Dead Sound");
    }
    ~BehaviourRigScene() override { resetClassWide(); }

    // The rig awake with walking current, as it is while the behaviour rig walks.
    void wakeWalking() {
        manager.setEnabled(true);
        move->setEnabled(true);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(kStep);
    }
    void seconds(double s) { steps(static_cast<int>(s / kStep + 0.5)); }
    // A kit button pressed for one frame.
    void tap(const char* button) {
        joystick.pressButton(button);
        world.frame(kStep);
        joystick.releaseButton(button);
    }
    void lookAlong(const Vec3& direction) {
        camera.transform().setRotation(engine::lookRotation(direction));
    }
    void placeHero(const Vec3& position) {
        hero.transform().setPosition(position);
        body.setVelocity({0, 0, 0});
    }
    std::size_t plays(const char* objectName) const {
        std::size_t n = 0;
        for (const auto& e : recording.played())
            if (e.source == objectName) ++n;
        return n;
    }

    engine::World world;
    physics::PhysicsWorld& physicsWorld = world.ensureSystem<physics::PhysicsWorld>();
    engine::audio::AudioSystem& audio = world.ensureSystem<engine::audio::AudioSystem>();
    engine::audio::RecordingAudioOutput& recording =
        audio.setOutput(std::make_unique<engine::audio::RecordingAudioOutput>(&world.time()));
    engine::input::VirtualControls& joystick = world.ensureSystem<engine::input::VirtualControls>();
    engine::input::TouchControls& touch = world.ensureSystem<engine::input::TouchControls>();

    engine::GameObject& floor = world.createObject("Floor");
    engine::GameObject& camera = world.createObject("Camera");
    kits::behaviour::OrbitCamera& orbit = camera.addComponent<kits::behaviour::OrbitCamera>();
    engine::GameObject& playerCom = world.createObject("playerCom");
    engine::GameObject& hero = world.createObject("Hero");
    physics::RigidBody& body = hero.addComponent<physics::RigidBody>();
    physics::CapsuleCollider& capsule = hero.addComponent<physics::CapsuleCollider>();
    engine::anim::Animator& animator = hero.addComponent<engine::anim::Animator>(heroController());
    BehaviourManager& manager = hero.addComponent<BehaviourManager>();
    MoveBehaviour* move = nullptr;
    FlyBehaviour* fly = nullptr;

  private:
    void sound(const char* name) {
        auto clip = std::make_shared<engine::audio::AudioClip>();
        clip->name = name;
        clip->samples.assign(4410, 0.25f);
        world.createObject(name).addComponent<engine::audio::AudioSource>(clip);
    }
};

}  // namespace behaviourrigtest
