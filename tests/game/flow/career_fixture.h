/*
 * Builds a small career world and gives tests short ways to drive it. Constructing the fixture
 * stores the preferences, registers three scenes, builds the career one and runs a single frame,
 * so a test starts with a live controller. Tests then find objects by name, call the controller
 * directly and let time pass through run. The controller is reached through a static instance, so
 * keep one fixture alive at a time. A scene reload calls build again, which replaces the objects
 * and the controller.
 */
#pragma once
// The smallest career scene that shows the controller's rules: the controller with its
// panels, bars and texts, a hero, eight start points and level contents, and the statement.

#include <string>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/statement.h"
#include "game/state/global_script.h"

namespace careertest {

using namespace engine;
using game::flow::CareerGamePlayManager;
using game::flow::Statement;

// The step run uses; tests that count frames write their times as multiples of it.
constexpr double kFrame = 1.0 / 60.0;

// The name matters as much as the object, because tests look panels up by it through object().
inline GameObject& panel(World& w, const std::string& name, bool active = true) {
    GameObject& o = w.createObject(name);
    o.setActive(active);
    return o;
}

class CareerFixture {
  public:
    // Preferences go in first so that the build and the first frame can read them. buildNow(0)
    // takes the scene registered first, so "CareerMode" must stay ahead of the other two.
    explicit CareerFixture(int careerLevel, int unlockLevel = 0) {
        world.prefs().setInt("CareerMode", 1);
        world.prefs().setInt("CareerLevel", careerLevel);
        world.prefs().setInt("UnlockLevel", unlockLevel);
        // The callback keeps this for later reloads, so the fixture must not be copied or moved.
        world.scenes().addScene("CareerMode", [this](World& w) { build(w); });
        world.scenes().addScene("LevelSelection", [](World& w) { w.createObject("levels"); });
        world.scenes().addScene("MainMenu", [](World& w) { w.createObject("menu"); });
        world.scenes().buildNow(0);
        world.frame(kFrame);
    }

    // Reads the instance on each call because a restart makes a new controller; don't hold the
    // reference across a reload.
    CareerGamePlayManager& controller() { return *CareerGamePlayManager::instance; }
    // The name must exist, as the result is dereferenced unchecked. Inactive objects are searched
    // too, since many panels start hidden.
    GameObject& object(const std::string& name) { return *world.findIncludingInactive(name); }
    float fill(const std::string& name) {
        return object(name).getComponent<ui::Image>()->fillAmount();
    }
    std::string text(const std::string& name) {
        return object(name).getComponent<ui::Text>()->text();
    }
    // Rounds to whole frames, so 0.1 s is 6 frames and 100 * kFrame is exactly 100 despite
    // floating-point error. The time scale plays no part in the count: run(10) while paused still
    // makes 600 frames.
    void run(double seconds) {
        for (long i = std::lround(seconds / kFrame); i > 0; --i)
            world.frame(kFrame);
    }

    World world;

  private:
    void build(World& w) {
        GameObject& canvas = panel(w, "gameCanvas");
        auto text = [&](const std::string& name, GameObject* parent = nullptr) -> ui::Text& {
            GameObject& o = w.createObject(name, parent ? &parent->transform() : nullptr);
            return o.addComponent<ui::Text>();
        };
        auto image = [&](const std::string& name, float fill) -> ui::Image& {
            auto& i = w.createObject(name, &canvas.transform()).addComponent<ui::Image>();
            i.setFillAmount(fill);
            return i;
        };
        GameObject& hero = w.createObject("hero");
        hero.setTag("Player");
        // The statement comes first so it is live when the controller starts.
        GameObject& statementObject = w.createObject("statement");
        auto& statement = statementObject.addComponent<Statement>();
        statement.statementPanel = panel(w, "statementPanel", false);
        statement.startBtnBottm = panel(w, "startBtnBottm", false);
        statement.startBtnHead = panel(w, "startBtnHead", false);
        statement.missionhead = text("missionhead");
        statement.missionbottom = text("missionbottom");
        statement.levelnumber = text("levelnumber");
        for (int i = 0; i < 8; ++i) {
            statement.bottomstatements.push_back("bottom " + std::to_string(i));
            statement.headstatements.push_back("head " + std::to_string(i));
        }

        GameObject& c = w.createObject("controller");
        auto& m = c.addComponent<CareerGamePlayManager>();
        m.coinText = text("coinText", &canvas);
        m.enemyCounter = text("enemyCounter", &canvas);
        m.staminaBar = image("staminaBar", 1.0f);
        m._FireHealth = image("_FireHealth", 1.0f);
        m.healthBar = image("healthBar", 1.0f);
        // Apart from pauseBtn, completeUI and getOutButton, the panels below start hidden, so a
        // test that finds one showing knows it was switched on later.
        m.FireObject = panel(w, "FireObject", false);
        m.successPanel = panel(w, "successPanel", false);
        m.failPanel = panel(w, "failPanel", false);
        m.pausePanel = panel(w, "pausePanel", false);
        m.pauseBtn = panel(w, "pauseBtn");
        m.completeUI = panel(w, "completeUI");
        m.gameCanvas = canvas;
        m.loadingPanel = panel(w, "loadingPanel", false);
        m.LoadingBar = image("LoadingBar", 0.0f);
        m.LoadingText = text("LoadingText", &canvas);
        m.enemyTargetBar = panel(w, "enemyTargetBar", false);
        m.getOutButton = panel(w, "getOutButton");
        m.phoneCallPanel = panel(w, "phoneCallPanel", false);
        m.playerJoystick = panel(w, "playerJoystick", false);
        m.missionVehicle = panel(w, "missionVehicle", false);
        m.player = hero;
        // Eight entries match career levels 0 to 7, the range the tests use as indexes.
        for (int i = 0; i < 8; ++i) {
            m.missionCollectors.emplace_back(panel(w, "start" + std::to_string(i), false));
            m.levels.emplace_back(panel(w, "level" + std::to_string(i), false));
        }
        for (int i = 0; i < 4; ++i)
            m.Missions.emplace_back(panel(w, "mission" + std::to_string(i), false));
    }
};

}  // namespace careertest
