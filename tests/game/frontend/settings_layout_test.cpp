// The settings panel at the phone shapes we ship for, from the main menu (with and without
// further entries in its row) and over the gameplay pause: no two controls overlap, nothing
// sits under the screen edge, every text is readable.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/flow/career_game_play_manager.h"
#include "hud_layout_check.h"
#include "scenes/career/career_scene.h"
#include "scenes/frontend/front_scenes.h"
#include "scenes/frontend/settings_panel.h"

namespace {

using namespace engine;

using hudcheck::Aspect;

// The problems of what the settings panel puts on screen; the screen under it has its own
// checks.
std::string problems(World& world) {
    // Names of the settings panel and everything below it. Problems are matched by object name
    // alone, since the layout check reports its findings as text.
    std::set<std::string> ours;
    std::function<void(const Transform&)> collect = [&](const Transform& t) {
        ours.insert(t.gameObject().name());
        for (const Transform* child : t.children())
            collect(*child);
    };
    // The panel hangs under menuCanvas in the main menu and under panelsCanvas over the pause. The
    // one a world does not have comes back null and is skipped, so both tests can share this
    // helper.
    for (GameObject* panel : {world.findIncludingInactive("menuCanvas/settingPanel"),
                              world.findIncludingInactive("panelsCanvas/settingPanel")})
        if (panel) collect(panel->transform());
    std::string all;
    for (const std::string& p : hudcheck::layoutProblems(world)) {
        // A problem line starts with the control's name or with "text " and then the name. For
        // "text title ..." five characters are dropped and "title" is what gets looked up; rfind
        // with position 0 matches only at the very start.
        const std::string first = p.substr(p.rfind("text ", 0) == 0 ? 5 : 0);
        if (ours.count(first.substr(0, first.find(' ')))) all += "\n  " + p;
    }
    return all;
}

// Clicks a button by name and fails if the click is not taken. A failed ASSERT leaves only this
// helper, so the calling test carries on, already marked as failed.
void press(World& world, const char* name) {
    GameObject* o = world.find(name);
    ASSERT_TRUE(o) << name;
    ASSERT_TRUE(o->getComponent<ui::Button>()->click()) << name;
}

TEST(SettingsLayout, FromTheMenuAsBuiltAndWithItsRowOfEntriesFull) {
    for (const Aspect& a : hudcheck::kPhoneAspects) {
        for (const bool fill : {false, true}) {
            World world;
            // The resolution is set before the scene is built, so the build and the first layout
            // already see this phone's shape.
            world.device().setResolution(a.width, a.height, false);
            world.scenes().addScene("MainMenu", [](World& w) { scenes::buildMainMenuScene(w); });
            world.scenes().buildNow(0);
            world.frame(1.0 / 60);
            GameObject* panel = world.findIncludingInactive("menuCanvas/settingPanel");
            ASSERT_TRUE(panel);
            Transform* row = panel->transform().find("card/entries");
            ASSERT_TRUE(row);
            int clicked = -1;
            const int built = static_cast<int>(row->childCount()) / 2;  // an entry and its shadow
            // Tops the row up to four whatever the menu itself put there: with one built entry
            // three are added, entry0 to entry2. Left as built, nothing is added.
            const int added = fill ? 4 - built : 0;
            // Each callback holds its own copy of i but a reference to clicked, so a press shows
            // which entry was really reached.
            for (int i = 0; i < added; ++i)
                scenes::front::addSettingsEntry(*panel, "entry" + std::to_string(i), "ENTRY",
                                                [&clicked, i] { clicked = i; });
            if (fill) {
                // A fifth has no room: refused with one line, the row as it was.
                scenes::front::addSettingsEntry(*panel, "oneTooMany", "MORE", [] {});
                // Four entries with a shadow each make eight children; a refused fifth that left
                // even its shadow behind would show here.
                EXPECT_EQ(row->childCount(), 8u);
                EXPECT_TRUE(
                    world.log().contains("Settings entry 'oneTooMany': the row holds 4 entries"));
            }
            press(world, "settingsBtn");
            for (int i = 0; i < 3; ++i)
                world.frame(1.0 / 60);
            EXPECT_TRUE(panel->activeInHierarchy());
            EXPECT_FALSE(world.findIncludingInactive("mainmenu")->activeSelf());
            EXPECT_TRUE(problems(world).empty())
                << a.name << (fill ? ", row full" : ", as built") << ":" << problems(world);
            // The last added entry is pressed, as the one furthest along the filled row. With
            // nothing added there is no callback to try.
            if (added > 0) {
                press(world, ("entry" + std::to_string(added - 1)).c_str());
                EXPECT_EQ(clicked, added - 1);
            }
            press(world, "settingsBackBtn");
            world.frame(1.0 / 60);
            EXPECT_FALSE(panel->activeSelf());
            EXPECT_TRUE(world.findIncludingInactive("mainmenu")->activeSelf());
        }
    }
}

TEST(SettingsLayout, OverThePauseAndBackToIt) {
    for (const Aspect& a : hudcheck::kPhoneAspects) {
        World world;
        world.device().setResolution(a.width, a.height, false);
        world.prefs().setInt("CareerMode", 1);
        world.prefs().setInt("CareerLevel", 1);
        world.scenes().addScene("CareerMode", [](World& w) { scenes::buildCareerScene(w); });
        world.scenes().buildNow(0);
        for (int i = 0; i < 30; ++i)
            world.frame(1.0 / 60);
        // The scene builds the manager and publishes it through the class-wide instance, which is
        // how the test reaches it.
        auto* m = game::flow::CareerGamePlayManager::instance.get();
        ASSERT_TRUE(m);
        // The mission statement is put away first, so that the pause is opened over plain
        // gameplay.
        world.findIncludingInactive("gameCanvas/statementPanel")->setActive(false);
        m->pauseButton();
        world.frame(1.0 / 60);
        press(world, "settingsButton");
        for (int i = 0; i < 3; ++i)
            world.frame(1.0 / 60);
        GameObject* panel = world.findIncludingInactive("panelsCanvas/settingPanel");
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->activeInHierarchy());
        EXPECT_FALSE(m->pausePanel->activeSelf());
        EXPECT_TRUE(problems(world).empty()) << a.name << ":" << problems(world);
        press(world, "settingsBackBtn");
        // Checked without a frame in between: the back button swaps the two panels within the
        // click itself.
        EXPECT_TRUE(m->pausePanel->activeSelf());
        EXPECT_FALSE(panel->activeSelf());
        // The instance is class-wide while the world lives for one pass of the loop. It is cleared
        // here so that it does not outlast its world into the next phone shape.
        game::flow::CareerGamePlayManager::instance.reset();
    }
}

}  // namespace
