/*
 * Builds a small free-mode world for the tests: it stores the given preferences, registers the
 * scenes, builds the first one and runs a frame. The scene builder wires objects it made itself
 * into the controller while that is inactive, then activates it. Tests drive the controller
 * through its static instance and the static Global_Script values, look objects up by name and
 * advance time in whole frames. Since those static values outlive a world, they are reset before
 * the scene is built and again when the fixture goes.
 */
#pragma once
// The smallest free-mode scene that shows the controller's rules: the controller with its
// panels and bars, a hero, eight start points, mission contents and the statement panel.
// Each test starts from a fresh app: the class-wide values are reset around it.

#include <cmath>
#include <map>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/game_controller.h"
#include "game/flow/statement.h"
#include "game/state/global_script.h"

namespace freetest {

using namespace engine;
using game::flow::Game_Controller;
using game::flow::Statement;
using game::state::Global_Script;

constexpr double kFrame = 1.0 / 60.0;

inline void resetClassWide() {
    Game_Controller::pauseCheck = Game_Controller::failCheck = false;
    Game_Controller::completedCheck = false;
    Game_Controller::totalEnemy = Game_Controller::enemycount = 0;
    Global_Script::CurrLevelPlay = Global_Script::CurrStatement = 0;
    Global_Script::CurrLevelIndex = 0;
}

// The scene builder captures this fixture's address, so the fixture must stay where it was
// constructed for as long as its world can load scenes.
class FreeFixture {
  public:
    // `missing`: a mission built without content.
    explicit FreeFixture(const std::map<std::string, int>& stored = {}, int missing = -1)
        : mMissing(missing) {
        // Has to come before the build, because the controller starts during it and would meet the
        // values of the previous test.
        resetClassWide();
        // Stored before the build as well, so the controller finds them when it starts.
        for (const auto& [k, v] : stored)
            world.prefs().setInt(k, v);
        // The builder runs again on every later load of FreeMode, such as a restart, and leaves
        // out the same mission each time.
        world.scenes().addScene("FreeMode", [this](World& w) { build(w); });
        // A single object is enough here: the home button only needs a scene of this name to load.
        world.scenes().addScene("MainMenu", [](World& w) { w.createObject("menu"); });
        // Index 0 is FreeMode, the scene added first.
        world.scenes().buildNow(0);
        world.frame(kFrame);
    }
    ~FreeFixture() { resetClassWide(); }

    // Valid only while a free-mode scene is loaded; after a change to MainMenu there is no
    // controller to use.
    Game_Controller& controller() { return *Game_Controller::instance; }
    // The lookup result is dereferenced unchecked, so the name must exist in the scene. Inactive
    // objects are found too, which lets shown() report a hidden panel.
    GameObject& object(const std::string& name) { return *world.findIncludingInactive(name); }
    bool shown(const std::string& name) { return object(name).activeSelf(); }
    int stored(const std::string& key) { return world.prefs().getInt(key); }
    // Turns seconds into whole frames: 2.5 gives 150 and 0.1 gives 6. Rounding matters because the
    // quotient can fall just below a whole number, and cutting it off would lose a frame.
    void run(double seconds) {
        for (long i = std::lround(seconds / kFrame); i > 0; --i)
            world.frame(kFrame);
    }
    // The mission's goal reached and its success panel up.
    void succeed(int mission) {
        // leveling() opens the mission named by CurrLevelPlay, so this must be set first.
        Global_Script::CurrLevelPlay = mission;
        controller().leveling();
        controller().successAfter(0);
        // Six frames let the success, asked for with no delay, bring up its panel.
        run(0.1);
    }

    World world;

  private:
    static GameObject& panel(World& w, const std::string& name, bool active) {
        GameObject& o = w.createObject(name);
        o.setActive(active);
        return o;
    }
    void build(World& w) {
        GameObject& canvas = panel(w, "gameCanvas", true);
        auto text = [&](const std::string& name) -> ui::Text& {
            return w.createObject(name, &canvas.transform()).addComponent<ui::Text>();
        };
        auto image = [&](const std::string& name, float fill) -> ui::Image& {
            auto& i = w.createObject(name, &canvas.transform()).addComponent<ui::Image>();
            i.setFillAmount(fill);
            return i;
        };
        GameObject& hero = w.createObject("hero");
        hero.setTag("Player");
        auto& statement = w.createObject("statement").addComponent<Statement>();
        statement.statementPanel = panel(w, "statementPanel", false);
        statement.startBtnBottm = panel(w, "startBtnBottm", false);
        statement.startBtnHead = panel(w, "startBtnHead", false);
        statement.missionhead = text("missionhead");
        statement.missionbottom = text("missionbottom");
        statement.levelnumber = text("levelnumber");
        // Nine statements of each sort make the indices 0 to 8 valid for CurrStatement.
        for (int i = 0; i < 9; ++i) {
            statement.bottomstatements.push_back("bottom " + std::to_string(i));
            statement.headstatements.push_back("head " + std::to_string(i));
        }

        // Made inactive so the controller is created once its scene data is set.
        GameObject& controllerObject = w.createObject("controller");
        controllerObject.setActive(false);
        auto& m = controllerObject.addComponent<Game_Controller>();
        m.coinText = text("coinText");
        m.enemyCounter = text("enemyCounter");
        m.staminaBar = image("staminaBar", 1.0f);
        m._FireHealth = image("_FireHealth", 1.0f);
        m.healthBar = image("healthBar", 1.0f);
        m.FireObject = panel(w, "FireObject", false);
        // These start hidden, so a test that finds one shown knows the controller opened it.
        for (const char* name : {"successPanel", "failPanel", "pausePanel", "loadingPanel",
                                 "enemyTargetBar", "phoneCallPanel", "missionVehicle", "fireButton",
                                 "healthBarObject", "waterParticles"})
            panel(w, name, false);
        m.successPanel = object("successPanel");
        m.failPanel = object("failPanel");
        m.pausePanel = object("pausePanel");
        m.loadingPanel = object("loadingPanel");
        m.enemyTargetBar = object("enemyTargetBar");
        m.phoneCallPanel = object("phoneCallPanel");
        m.missionVehicle = object("missionVehicle");
        m.fireButton = object("fireButton");
        m.healthBarObject = object("healthBarObject");
        m.waterParticles = object("waterParticles");
        m.smartBanner = panel(w, "smartBanner", true);
        m.completeUI = panel(w, "completeUI", true);
        m.playerJoystick = panel(w, "playerJoystick", true);
        m.gameCanvas = canvas;
        m.LoadingBar = image("LoadingBar", 0.0f);
        m.LoadingText = text("LoadingText");
        m.player = hero;
        // Start points and statement colliders begin active and mission contents inactive, the
        // opposite of what the tests look for once the controller has acted.
        for (int i = 0; i < 8; ++i) {
            m.missionCollectors.emplace_back(panel(w, "start" + std::to_string(i), true));
            m.statementColliders.emplace_back(panel(w, "statement" + std::to_string(i), true));
            // An empty reference keeps the place of the missing mission, so that level4 still sits
            // at index 4. With the default of -1 no index matches and all eight are filled.
            if (i == mMissing)
                m.levels.emplace_back();
            else
                m.levels.emplace_back(panel(w, "level" + std::to_string(i), false));
        }
        for (int i = 0; i < 4; ++i)
            m.Missions.emplace_back(panel(w, "mission" + std::to_string(i), false));
        controllerObject.setActive(true);
    }
    int mMissing;
};

}  // namespace freetest
