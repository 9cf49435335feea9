// Layouts a player makes in the touch layout editor: whatever is dragged, grown or mirrored,
// the editor never keeps two controls over each other or one under the screen's edge, and the
// career HUD built with the stored layout passes the phone layout check.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/career_game_play_manager.h"
#include "game/frontend/touch_layout.h"
#include "game/frontend/touch_layout_editor.h"
#include "hud_layout_check.h"
#include "scenes/career/career_scene.h"
#include "scenes/hero/hero_controls.h"
#include "scenes/ui_builder.h"

namespace {

using namespace engine;
using game::frontend::TouchLayout;
using game::frontend::TouchLayoutEditor;

struct Edit {
    const char* name;
    std::function<void(TouchLayoutEditor&)> make;
};

void growAll(TouchLayoutEditor& e) {
    for (std::string_view c : TouchLayout::kControls) {
        e.select(std::string(c));
        e.setSize(1);
        e.setOpacity(0);
    }
}

const Edit kEdits[] = {
    {"mirrored for the left hand", [](TouchLayoutEditor& e) { e.toggleLeftHanded(); }},
    {"dragged about, onto others and off the edge",
     [](TouchLayoutEditor& e) {
         e.drag("WalkJoystick", {180, 120});
         e.drag("Jump", {0, 400});       // into Punch
         e.drag("Roll", {-3000, 0});     // toward the stick and beyond the left edge
         e.drag("Punch", {0, 3000});     // up past the top
         e.drag("Kick", {3000, -3000});  // down and right off the corner
     }},
    {"everything as large and faint as allowed", growAll},
    {"mirrored, dragged and grown",
     [](TouchLayoutEditor& e) {
         e.toggleLeftHanded();
         e.drag("WalkJoystick", {-200, 150});
         e.drag("Sprint", {0, -500});
         growAll(e);
     }},
};

using hudcheck::Aspect;
// The widest and the squarest phone: edited layouts meet both edges there.
constexpr Aspect kEditedAspects[] = {hudcheck::kPhoneAspects[0], hudcheck::kPhoneAspects[2]};

TEST(TouchLayout, EditedLayoutsStayPlayableAndPassTheHudCheck) {
    for (const Aspect& a : kEditedAspects)
        for (const Edit& edit : kEdits) {
            SCOPED_TRACE(std::string(a.name) + ", " + edit.name);
            // The editor, as the menus show it.
            World editing;
            editing.device().setResolution(a.width, a.height, false);
            GameObject& canvas = scenes::ui::canvas(editing, "menuCanvas");
            GameObject& controls = scenes::hero::buildHeroControls(editing, canvas);
            auto& editor = canvas.addComponent<TouchLayoutEditor>();
            editor.controls = controls;
            editing.frame(1.0 / 60);
            edit.make(editor);
            editing.frame(1.0 / 60);
            EXPECT_EQ(game::frontend::touchLayoutProblem(controls), "");
            EXPECT_EQ(TouchLayout::read(editing.prefs()), editor.layout()) << "stored as shown";

            // Play with it: the career HUD, walking.
            World world;
            world.device().setResolution(a.width, a.height, false);
            for (const auto& [key, value] : editing.prefs().entries())
                world.prefs().setInt(key, value);
            world.prefs().setInt("CareerMode", 1);
            world.prefs().setInt("CareerLevel", 1);
            world.prefs().setInt("UnlockLevel", 1);
            // With the words on the bars and large statements too: still readable, still clear.
            world.prefs().setInt("ShapeCues", 1);
            world.prefs().setInt("LargeText", 1);
            world.scenes().addScene("CareerMode", [](World& w) { scenes::buildCareerScene(w); });
            world.scenes().buildNow(0);
            for (int i = 0; i < 30; ++i)
                world.frame(1.0 / 60);
            ASSERT_TRUE(game::flow::CareerGamePlayManager::instance);
            game::flow::CareerGamePlayManager::instance->leveling();
            if (GameObject* s = world.findIncludingInactive("gameCanvas/statementPanel"))
                s->setActive(false);
            // The mission's buttons up at once, as a rescue by a fire next to a car would have.
            for (const char* b : {"fireButton", "rescueButton", "getInButton"})
                if (GameObject* o = world.findIncludingInactive(b)) o->setActive(true);
            for (int i = 0; i < 5; ++i)
                world.frame(1.0 / 60);
            std::string all;
            for (const std::string& p : hudcheck::layoutProblems(world))
                all += "\n  " + p;
            EXPECT_TRUE(all.empty()) << all;
            game::flow::CareerGamePlayManager::instance.reset();
        }
}

TEST(TouchLayout, ApplyingAgainNeverAddsUpAndResetGivesTheDesignBack) {
    World world;
    GameObject& canvas = scenes::ui::canvas(world, "gameCanvas");
    GameObject& controls = scenes::hero::buildHeroControls(world, canvas);
    auto* jump = controls.transform().find("Jump")->gameObject().getComponent<ui::RectTransform>();
    const Vec2 designed = jump->anchoredPosition();
    TouchLayout layout;
    layout.controls["Jump"].offset = {-10, 20};
    for (int i = 0; i < 3; ++i)
        game::frontend::applyTouchLayout(controls, layout);
    EXPECT_EQ(jump->anchoredPosition(), designed + Vec2(-10, 20));
    layout.write(world.prefs());
    TouchLayout::reset(world.prefs());
    EXPECT_EQ(TouchLayout::read(world.prefs()), TouchLayout{});
    game::frontend::applyTouchLayout(controls, TouchLayout::read(world.prefs()));
    EXPECT_EQ(jump->anchoredPosition(), designed);
}

TEST(TouchLayout, AStoredLayoutThatNoLongerFitsGivesWayToTheDesign) {
    World world;
    // Hand-edited: Jump dragged onto Punch.
    world.prefs().setInt("TouchLayout.Jump.y", 120);
    GameObject& canvas = scenes::ui::canvas(world, "gameCanvas");
    GameObject& controls = scenes::hero::buildHeroControls(world, canvas);
    world.frame(1.0 / 60);
    EXPECT_EQ(game::frontend::touchLayoutProblem(controls), "");
    bool told = false;
    for (const auto& line : world.log().lines())
        told =
            told || line.find("Touch layout not used (Punch lies over Jump)") != std::string::npos;
    EXPECT_TRUE(told);
}

}  // namespace
