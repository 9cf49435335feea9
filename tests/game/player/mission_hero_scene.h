/*
 * Builds a ready-to-run career level in one constructor and gives tests small helpers to add
 * objects, advance time and read results. The constructor goes from shared state to preferences,
 * floor, hero, statement and controller, then runs one frame, so a test begins after that frame
 * with every reference in place. The world holds all the objects, and the pointers kept here
 * merely refer to them. Tests move the scene on with run and read the outcome through health and
 * active.
 */
#pragma once
// The smallest career scene the hero's mission rules show in: a floor, the real hero with
// his mission parts, the career controller with the panels, bars and texts those rules
// touch, the statement panel, a rescue button and a fade image. One frame runs one physics
// step.

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/statement.h"
#include "game/player/fly_behaviour.h"
#include "game/player/player_damage.h"
#include "game/player/player_handler.h"
#include "game/state/global_script.h"
#include "game/state/layers.h"
#include "scenes/hero/hero_missions.h"
#include "scenes/hero/hero_template.h"

namespace missionhero {

using namespace engine;
using game::flow::CareerGamePlayManager;
using game::player::Player_Handler;
using game::player::PlayerDamage;
using game::state::Global_Script;

constexpr double kStep = 0.02;

// These are static members, so a value set by one test would still be there in the next scene of
// the same process. The constructor calls this before it creates any object.
inline void resetClassWide() {
    Player_Handler::ikActive = false;
    game::player::FlyBehaviour::fly = false;
    game::player::FlyBehaviour::checkFlyPosition = false;
    Global_Script::CurrLevelPlay = 0;
    Global_Script::CurrStatement = 0;
    CareerGamePlayManager::totalEnemy = 0;
}

class MissionHeroScene {
  public:
    explicit MissionHeroScene(int careerLevel) {
        resetClassWide();
        world.setFixedStep(kStep);
        world.prefs().setInt("CareerMode", 1);
        // The mode, level and coins are stored before the hero and the controller exist, so a
        // component that reads them on creation finds this test's values.
        world.prefs().setInt("CareerLevel", careerLevel);
        world.prefs().setInt("Coins", 0);
        GameObject& floor = world.createObject("Floor");
        floor.setLayer(game::layers::Ground);
        // The box is 1 high and centred at -0.5, which puts its top at y = 0. The hero is created
        // at 0.05, just above it.
        floor.transform().setPosition(Vec3(0, -0.5f, 0));
        floor.addComponent<physics::BoxCollider>().setSize(Vec3(200, 1, 200));

        hero = &scenes::hero::buildHero(world, Vec3(0, 0.05f, 0));
        // The mission parts must be added before the two lookups below, which would otherwise have
        // nothing to find.
        scenes::hero::addHeroMissionParts(world, *hero);
        handler = hero->getComponent<Player_Handler>();
        damage = hero->getComponent<PlayerDamage>();

        GameObject& statementObject = world.createObject("statement");
        auto& statement = statementObject.addComponent<game::flow::Statement>();
        statement.statementPanel = panel("statementPanel", false);
        statement.startBtnBottm = panel("startBtnBottm", false);
        statement.startBtnHead = panel("startBtnHead", false);
        statement.missionhead = text("missionhead");
        statement.missionbottom = text("missionbottom");
        statement.levelnumber = text("levelnumber");
        // Nine entries, "head 0" to "head 8", so valid indexes run from 0 to 8.
        for (int i = 0; i < 9; ++i)
            statement.headstatements.push_back("head " + std::to_string(i));

        GameObject& c = world.createObject("controller");
        auto& m = c.addComponent<CareerGamePlayManager>();
        m.coinText = text("coinText");
        m.healthBar = image("healthBar", 1);
        m.gameCanvas = panel("gameCanvas");
        m.completeUI = panel("completeUI");
        m.successPanel = panel("successPanel", false);
        m.failPanel = panel("failPanel", false);
        m.permissionPanel = panel("permissionPanel", false);
        m.damageEffect = panel("damageEffect", false);
        m.purseObject = panel("purseObject", false);
        m.playerJoystick = panel("playerJoystick");
        m.pauseBtn = panel("pauseBtn");
        m.player = *hero;
        // Four hidden mission objects, mission0 to mission3, stored in that order so that the
        // index matches the number in the name.
        for (int i = 0; i < 4; ++i)
            m.Missions.emplace_back(panel("mission" + std::to_string(i), false));
        controller = &m;

        GameObject& rescue = panel("rescueButton", false);
        rescue.addComponent<ui::Button>();
        handler->rescueButton = rescue;
        handler->fadeImage = &image("fadeImage", 1);
        handler->fadeImage->setColour({0, 0, 0, 0});
        handler->fadeImage->gameObject().setActive(false);
        // This first frame comes last on purpose: components that start in it already see the
        // controller's panels, the rescue button and the fade image.
        world.frame(kStep);
    }

    GameObject& panel(const std::string& name, bool active = true) {
        GameObject& o = world.createObject(name);
        o.setActive(active);
        return o;
    }
    ui::Text& text(const std::string& name) {
        return world.createObject(name).addComponent<ui::Text>();
    }
    ui::Image& image(const std::string& name, float fill) {
        auto& i = world.createObject(name).addComponent<ui::Image>();
        i.setFillAmount(fill);
        return i;
    }
    // A trigger box tagged `tag`, away from the hero unless placed on him.
    GameObject& volume(const std::string& name, const std::string& tag,
                       const Vec3& at = Vec3(50, 1, 50), Transform* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.setTag(tag);
        o.setLayer(game::layers::Trigger);
        o.transform().setPosition(at);
        auto& box = o.addComponent<physics::BoxCollider>();
        // At the default position the box covers 48 to 52 in x and z, far from the hero at the
        // origin.
        box.setSize(Vec3(4, 3, 4));
        box.setTrigger(true);
        return o;
    }
    // The object must have a collider, since the result is dereferenced without a check. Those
    // made by volume do.
    physics::Collider& colliderOf(GameObject& o) { return *o.getComponent<physics::Collider>(); }

    // Hidden objects are searched too, so a panel that is switched off gives false. A name that
    // does not exist also gives false, so a misspelt one looks the same as a hidden one.
    bool active(const std::string& name) {
        GameObject* o = world.findIncludingInactive(name);
        return o && o->activeInHierarchy();
    }
    // Health is read from the bar's fill, which the constructor sets to 1.
    float health() { return controller->healthBar->fillAmount(); }
    void run(double seconds) {
        // Rounding keeps a quotient just under a whole number from losing a frame: 0.5 / 0.02
        // gives 25 frames. Anything below half a step, such as 0.009, runs none.
        for (long i = std::lround(seconds / kStep); i > 0; --i)
            world.frame(kStep);
    }

    World world;
    GameObject* hero = nullptr;
    Player_Handler* handler = nullptr;
    PlayerDamage* damage = nullptr;
    CareerGamePlayManager* controller = nullptr;
};

}  // namespace missionhero
