// The controls, touch layout and accessibility screens behind the settings, at the phone
// shapes we ship for: no two controls overlap, nothing sits under the screen edge, every text
// is readable, the controls screen's clash included.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/core/world.h"
#include "engine/input/script_input.h"
#include "engine/ui/button.h"
#include "hud_layout_check.h"
#include "scenes/frontend/front_scenes.h"

namespace {

using namespace engine;

using hudcheck::Aspect;

// The problems of what one screen puts up; the menu under it has its own checks.
std::string problems(World& world, const char* screen) {
    std::set<const GameObject*> ours;
    std::function<void(const Transform&)> collect = [&](const Transform& t) {
        ours.insert(&t.gameObject());
        for (const Transform* child : t.children())
            collect(*child);
    };
    collect(world.findIncludingInactive(screen)->transform());
    std::set<std::string> names;
    for (const GameObject* o : ours)
        names.insert(o->name());
    std::string all;
    for (const std::string& p : hudcheck::layoutProblems(world)) {
        const std::string first = p.substr(p.rfind("text ", 0) == 0 ? 5 : 0);
        if (names.count(first.substr(0, first.find(' ')))) all += "\n  " + p;
    }
    return all;
}

void press(World& world, const std::string& name) {
    GameObject* o = world.find(name);
    ASSERT_TRUE(o) << name;
    ASSERT_TRUE(o->getComponent<ui::Button>()->click()) << name;
}

void frames(World& world, int n) {
    for (int i = 0; i < n; ++i)
        world.frame(1.0 / 60);
}

TEST(ControlsScreensLayout, EachScreenFitsEveryPhoneShape) {
    const struct {
        const char* entry;
        const char* screen;
        const char* back;
    } screens[] = {{"controlsBtn", "menuCanvas/controlsPanel", "controlsBackBtn"},
                   {"layoutBtn", "menuCanvas/layoutPanel", "layoutBackBtn"},
                   {"accessBtn", "menuCanvas/accessPanel", "accessBackBtn"}};
    for (const Aspect& a : hudcheck::kPhoneAspects)
        for (const auto& s : screens) {
            SCOPED_TRACE(std::string(a.name) + " " + s.screen);
            World world;
            world.device().setResolution(a.width, a.height, false);
            world.scenes().addScene("MainMenu", [](World& w) { scenes::buildMainMenuScene(w); });
            world.scenes().buildNow(0);
            frames(world, 1);
            press(world, "settingsBtn");
            press(world, s.entry);
            frames(world, 3);
            ASSERT_TRUE(world.find(s.screen));
            EXPECT_EQ(problems(world, s.screen), "");
            if (std::string(s.entry) == "controlsBtn") {
                // A clash up: Jump asked to take Roll's R.
                press(world, "menuCanvas/controlsPanel/card/row4/bind");
                frames(world, 2);
                engine::input::ScriptInput(world).tapKey(engine::input::Key::R);
                frames(world, 2);
                ASSERT_TRUE(world.find("menuCanvas/controlsPanel/clashPanel"));
                EXPECT_EQ(problems(world, s.screen), "");
                press(world, "clashCancel");
            }
            press(world, s.back);
            frames(world, 1);
            EXPECT_TRUE(world.find("menuCanvas/settingPanel"));
        }
}

}  // namespace
