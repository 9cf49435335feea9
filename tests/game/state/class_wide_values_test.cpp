// Class-wide values live for the process: scene loads and reloads leave them as they are.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/flow/game_controller.h"
#include "game/frontend/main_menu_script.h"
#include "game/frontend/selection_controller.h"
#include "game/player/fly_behaviour.h"
#include "game/state/global_script.h"
#include "game/world/extinguishable_particle_system.h"
#include "game/world/hose.h"

using namespace game;

namespace {
// Counts its own starts in a class-wide value, as the gameplay scenes do.
class CountsStarts : public engine::Component {
  public:
    // Runs once for each build of a scene that holds this component, so the value counts the
    // builds.
    void onStart() override { ++state::Global_Script::CurrLevelPlay; }
};

// These values outlast a test just as they outlast a scene. A test that changes another number or
// flag needs a line here too, or its value would leak into later tests in the same process.
void resetAll() {
    state::Global_Script::CurrLevelIndex = 0;
    state::Global_Script::CurrLevelPlay = 0;
    state::Global_Script::CurrStatement = 0;
    state::Global_Script::CutSceneVar = 0;
    frontend::SelectionController::checkPlayerSkinCost = 0;
    frontend::SelectionController::checkPlayerGlassesCost = 0;
    frontend::SelectionController::checkPlayerHatCost = 0;
    frontend::SelectionController::selectedCheck = false;
    frontend::MainMenu_Script::coinsMainMenu = 0;
    frontend::MainMenu_Script::checkmenu = false;
    flow::Game_Controller::pauseCheck = false;
    player::FlyBehaviour::fly = false;
    world::ExtinguishableParticleSystem::RemainingFire = 0;
    world::Hose::Hosing = false;
}

class ClassWideValues : public testing::Test {
  protected:
    // Reset on both sides: before, because an earlier test in the process may have left values
    // behind, and after, so that later tests do not inherit these.
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    engine::World w;
};
}  // namespace

TEST_F(ClassWideValues, StartAtZeroFalseOrEmpty) {
    EXPECT_EQ(state::Global_Script::CurrLevelIndex, 0);
    EXPECT_EQ(frontend::SelectionController::checkPlayerHatCost, 0);
    EXPECT_FALSE(frontend::MainMenu_Script::checkmenu);
    EXPECT_FALSE(flow::Game_Controller::completedCheck);
    EXPECT_FALSE(world::Hose::iscolliding);
    // The handle is tested as a condition: with no menu registered it reads false.
    EXPECT_FALSE(frontend::MainMenu_Script::instance);
}

TEST_F(ClassWideValues, SurviveReloadingAndChangingScenes) {
    w.scenes().addScene("FreeMode", [](engine::World& world) {
        world.createObject("Counter").addComponent<CountsStarts>();
    });
    w.scenes().addScene("MainMenu", [](engine::World&) {});
    // Index 0 is the scene added first, FreeMode.
    w.scenes().buildNow(0);
    // By the end of this frame the counter has started and CurrLevelPlay is 1. The reload below
    // makes it 2, and MainMenu holds no counter, so it stays there.
    w.frame(1.0 / 60);

    // Set once the first scene is running, and to values other than zero or false, so a load that
    // reset one of them would show up below.
    state::Global_Script::CurrLevelIndex = 2;
    state::Global_Script::CurrStatement = 4;
    state::Global_Script::CutSceneVar = 1;
    frontend::SelectionController::checkPlayerSkinCost = 2;
    frontend::SelectionController::checkPlayerGlassesCost = 5;
    frontend::SelectionController::checkPlayerHatCost = 6;
    frontend::MainMenu_Script::coinsMainMenu = 1500;
    flow::Game_Controller::pauseCheck = true;
    player::FlyBehaviour::fly = true;
    world::ExtinguishableParticleSystem::RemainingFire = 42.5f;

    w.scenes().reloadCurrentScene();
    // A requested load is carried out by a frame. Each request gets its own, so the reload really
    // happens before the change to MainMenu is asked for.
    w.frame(1.0 / 60);
    w.scenes().loadScene("MainMenu");
    w.frame(1.0 / 60);

    // Both builds of the free-mode scene counted into the same value.
    EXPECT_EQ(state::Global_Script::CurrLevelPlay, 2);
    EXPECT_EQ(state::Global_Script::CurrLevelIndex, 2);
    EXPECT_EQ(state::Global_Script::CurrStatement, 4);
    EXPECT_EQ(state::Global_Script::CutSceneVar, 1);
    EXPECT_EQ(frontend::SelectionController::checkPlayerSkinCost, 2);
    EXPECT_EQ(frontend::SelectionController::checkPlayerGlassesCost, 5);
    EXPECT_EQ(frontend::SelectionController::checkPlayerHatCost, 6);
    EXPECT_EQ(frontend::MainMenu_Script::coinsMainMenu, 1500);
    EXPECT_TRUE(flow::Game_Controller::pauseCheck);
    EXPECT_TRUE(player::FlyBehaviour::fly);
    EXPECT_FLOAT_EQ(world::ExtinguishableParticleSystem::RemainingFire, 42.5f);
}

TEST_F(ClassWideValues, AnInstanceOfAnUnloadedSceneReadsEmpty) {
    w.scenes().addScene("MainMenu", [](engine::World& world) {
        auto& menu = world.createObject("Menu").addComponent<frontend::MainMenu_Script>();
        // The builder registers the menu, so the handle is set as soon as the scene is built,
        // before a frame has run.
        frontend::MainMenu_Script::instance = &menu;
    });
    w.scenes().addScene("FreeMode", [](engine::World&) {});
    w.scenes().buildNow(0);
    EXPECT_TRUE(frontend::MainMenu_Script::instance);
    w.scenes().loadScene("FreeMode");
    w.frame(1.0 / 60);
    // Nothing clears the handle in this test: it reads empty because the menu it referred to went
    // away with its scene. Code that checks it first therefore does not touch a destroyed
    // component.
    EXPECT_FALSE(frontend::MainMenu_Script::instance);
}
