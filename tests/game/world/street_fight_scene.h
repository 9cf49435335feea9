#pragma once
// The smallest street the fighters show their rules in: a floor on the Ground layer with its
// navigation mesh, the hero from the real template, and fighters, robbers and pedestrians
// from the real builders. The hero's blows arrive as they do in play: the Punch button is
// held through the joystick kit while a fist tagged "PlayerHand" swings into the character.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/virtual_controls.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/text.h"
#include "game/flow/career_game_play_manager.h"
#include "game/player/third_person_character.h"
#include "game/state/global_script.h"
#include "game/state/layers.h"
#include "kits/vehicle/seat.h"
#include "scenes/characters/fighter_builders.h"
#include "scenes/hero/hero_template.h"

namespace streetfight {

using namespace engine;
namespace layer = game::state::layer;
using game::flow::CareerGamePlayManager;

constexpr double kFrame = 1.0 / 50.0;

inline anim::Animator& animator(GameObject& o) {
    return *o.getComponent<anim::Animator>();
}
inline nav::NavMeshAgent& agent(GameObject& o) {
    return *o.getComponent<nav::NavMeshAgent>();
}

class StreetScene {
  public:
    StreetScene() {
        // Class-wide values live for the process; every scene starts from a clean slate.
        CareerGamePlayManager::enemycount = 0;
        CareerGamePlayManager::totalEnemy = 0;
        game::state::Global_Script::CurrLevelPlay = 0;
        game::player::ThirdPersonCharacter::checkMovement = false;
        kits::vehicle::CarSeat::inCar = false;
        kits::vehicle::BikeSeat::onBike = false;
        world.prefs().setInt("CareerMode", 0);
        world.prefs().setInt("CareerLevel", 0);

        GameObject& floor = world.createObject("Floor");
        floor.setLayer(layer::Ground);
        floor.transform().setPosition(Vec3(0, -0.5f, 0));
        floor.addComponent<physics::BoxCollider>().setSize(Vec3(80, 1, 80));
        world.ensureSystem<nav::NavigationWorld>();
        hero = &scenes::hero::buildHero(world, Vec3(0));

        fist = &world.createObject("Fist");
        fist->setTag("PlayerHand");
        fist->setLayer(layer::Player);
        fist->transform().setPosition(kParked);
        fist->addComponent<physics::RigidBody>().setKinematic(true);
        auto& box = fist->addComponent<physics::BoxCollider>();
        box.setSize(Vec3(0.25f));
        box.setTrigger(true);
        step(2);
    }

    GameObject& fighter(const std::string& tag, const Vec3& at,
                        scenes::characters::FighterSettings s = {}) {
        GameObject& o = place(tag + "Fighter", tag, at);
        scenes::characters::buildEnemyFighter(world, o, s);
        return o;
    }
    GameObject& robber(const Vec3& at, scenes::characters::RobberSettings s = {}) {
        GameObject& o = place("Robber", "Enemy", at);
        scenes::characters::buildRobber(world, o, s);
        return o;
    }
    GameObject& pedestrian(const Vec3& at, scenes::characters::PedestrianSettings s = {}) {
        GameObject& o = place("Pedestrian", "Human", at);
        scenes::characters::buildPedestrian(world, o, s);
        return o;
    }

    // The career controller with its robbers counter, as the career scene has it.
    CareerGamePlayManager& career(int total) {
        world.prefs().setInt("CareerMode", 1);
        GameObject& c = world.createObject("controller");
        auto& m = c.addComponent<CareerGamePlayManager>();
        m.enemyCounter = world.createObject("enemyCounter").addComponent<ui::Text>();
        m.player = *hero;
        step();
        CareerGamePlayManager::enemycount = 0;
        CareerGamePlayManager::totalEnemy = total;
        return m;
    }

    // One blow of the hero: Punch held while the fist swings into `target` and out again.
    void strike(GameObject& target, bool punchHeld = true) {
        if (punchHeld) kit().pressButton("Punch");
        step();
        fist->transform().setPosition(target.transform().position() + Vec3(0, 1.2f, 0));
        step(2);
        fist->transform().setPosition(kParked);
        step();
        if (punchHeld) kit().releaseButton("Punch");
        step();
    }

    input::VirtualControls& kit() { return world.ensureSystem<input::VirtualControls>(); }
    float distanceToHero(const GameObject& o) const {
        const Vec3 d = o.transform().position() - hero->transform().position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.frame(kFrame);
    }
    void run(double seconds) { step(static_cast<int>(std::lround(seconds / kFrame))); }

    World world;
    GameObject* hero = nullptr;
    GameObject* fist = nullptr;

  private:
    static constexpr Vec3 kParked{0, -30, 0};
    GameObject& place(const std::string& name, const std::string& tag, const Vec3& at) {
        GameObject& o = world.createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        return o;
    }
};

}  // namespace streetfight
