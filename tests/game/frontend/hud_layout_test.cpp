// The career HUD in every state a player meets, at the phone shapes we ship for: 16:9,
// 19.5:9 and 4:3. No two controls overlap, nothing sits under the screen edge, every text
// is readable.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/world.h"
#include "game/flow/career_game_play_manager.h"
#include "game/frontend/game_ui.h"
#include "game/state/global_script.h"
#include "hud_layout_check.h"
#include "kits/vehicle/seat.h"
#include "scenes/career/career_scene.h"

namespace {

using namespace engine;
using game::flow::CareerGamePlayManager;

using hudcheck::Aspect;

// Builds the career scene at one screen shape, brings its HUD into one state and lets
// hudcheck::layoutProblems list what is wrong. kStates pairs a state's name with the function that
// enters it, and allCases crosses the seven states with three aspects into 21 cases. A case runs
// 30 frames for the scene to start, enters its state and runs 5 more before measuring, so that
// pending changes have landed.
struct HudState {
    const char* name;
    std::function<void(World&, CareerGamePlayManager&)> enter;
};

// Searches inactive objects too, since an object to be turned on may be hidden. A path that
// matches nothing is skipped, so keep the names in step with the scene.
void show(World& w, const char* path, bool on) {
    if (GameObject* o = w.findIncludingInactive(path)) o->setActive(on);
}

const HudState kStates[] = {
    {"statement", [](World&, CareerGamePlayManager&) {}},
    {"walking",
     [](World& w, CareerGamePlayManager& m) {
         show(w, "gameCanvas/statementPanel", false);
         m.ClearUI(false);
     }},
    {"driving",
     [](World& w, CareerGamePlayManager& m) {
         show(w, "gameCanvas/statementPanel", false);
         m.ClearUI(false);
         if (auto* ui = m.gameCanvas->getComponent<game::frontend::GameUI>())
             ui->enableUIVehicles();
         show(w, "getOutButton", true);
     }},
    {"statement closed while driving",
     [](World& w, CareerGamePlayManager& m) {
         // The driving controls are on before the statement closes, the reverse of the state
         // above, so walking controls brought back by ClearUI would show up as overlaps.
         kits::vehicle::CarSeat::inCar = true;
         if (auto* ui = m.gameCanvas->getComponent<game::frontend::GameUI>())
             ui->enableUIVehicles();
         show(w, "getOutButton", true);
         show(w, "gameCanvas/statementPanel", false);
         m.ClearUI(false);
     }},
    {"hose and get in",
     [](World& w, CareerGamePlayManager& m) {
         show(w, "gameCanvas/statementPanel", false);
         m.ClearUI(false);
         show(w, "fireButton", true);
         show(w, "getInButton", true);
     }},
    {"paused",
     [](World& w, CareerGamePlayManager& m) {
         show(w, "gameCanvas/statementPanel", false);
         m.pauseButton();
     }},
    {"failed",
     [](World& w, CareerGamePlayManager& m) {
         show(w, "gameCanvas/statementPanel", false);
         m.failFunction();
     }},
};

struct LayoutCase {
    Aspect aspect;
    // Points into kStates, which lives as long as the program; allCases therefore loops by
    // reference.
    const HudState* state;
    // GoogleTest finds this by argument-dependent lookup and names the case with it in place of a
    // byte dump.
    friend void PrintTo(const LayoutCase& c, std::ostream* os) {
        *os << c.aspect.name << " " << c.state->name;
    }
};

class HudLayout : public testing::TestWithParam<LayoutCase> {
  protected:
    void TearDown() override {
        // These statics outlive the World, which is local to the test body; inCar left true would
        // carry into the next case.
        CareerGamePlayManager::instance.reset();
        game::state::Global_Script::CurrStatement = 0;
        kits::vehicle::CarSeat::inCar = false;
    }
};

TEST_P(HudLayout, NoOverlapsNothingOffTheEdgeReadableText) {
    const LayoutCase& c = GetParam();
    World world;
    // Set before the scene is built, so that it is laid out for this shape from the start.
    world.device().setResolution(c.aspect.width, c.aspect.height, false);
    world.prefs().setInt("CareerMode", 1);
    world.prefs().setInt("CareerLevel", 1);
    world.prefs().setInt("UnlockLevel", 1);
    world.scenes().addScene("CareerMode", [](World& w) { scenes::buildCareerScene(w); });
    world.scenes().buildNow(0);
    for (int i = 0; i < 30; ++i)
        world.frame(1.0 / 60);
    ASSERT_TRUE(CareerGamePlayManager::instance);
    c.state->enter(world, *CareerGamePlayManager::instance);
    for (int i = 0; i < 5; ++i)
        world.frame(1.0 / 60);
    std::string all;
    for (const std::string& p : hudcheck::layoutProblems(world))
        all += "\n  " + p;
    EXPECT_TRUE(all.empty()) << c.aspect.name << " " << c.state->name << ":" << all;
}

std::vector<LayoutCase> allCases() {
    std::vector<LayoutCase> out;
    for (const Aspect& a : hudcheck::kPhoneAspects)
        for (const HudState& s : kStates)
            out.push_back({a, &s});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryStateAndAspect, HudLayout, testing::ValuesIn(allCases()));

}  // namespace
