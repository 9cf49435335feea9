// The character selection at the phone shapes we ship for, in each family's view, with an
// item on approval (buy and the video showing) and an owned one (select showing): no two
// controls overlap, nothing sits under the screen edge, every text is readable.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "engine/core/world.h"
#include "game/frontend/selection_controller.h"
#include "hud_layout_check.h"
#include "scenes/frontend/front_scenes.h"

namespace {

using namespace engine;
using game::frontend::SelectionController;

struct SelectionAspect {
    const char* name;
    int width, height;
};
constexpr SelectionAspect kSelectionAspects[] = {
    {"16:9", 1280, 720}, {"19.5:9", 1560, 720}, {"4:3", 960, 720}};

struct View {
    const char* name;
    std::function<void(SelectionController&)> enter;
};
const View kViews[] = {
    {"outfit on approval", [](SelectionController& c) { c.changeIndex(2); }},
    {"owned outfit", [](SelectionController&) {}},
    {"glasses on approval",
     [](SelectionController& c) {
         c.glasses();
         c.changeIndex(5);
         c.buyButton();  // not enough coins: the message line shows
     }},
    {"hats",
     [](SelectionController& c) {
         c.hats();
         c.changeIndex(6);
     }},
};

struct SelectionCase {
    SelectionAspect aspect;
    const View* view;
    friend void PrintTo(const SelectionCase& c, std::ostream* os) {
        *os << c.aspect.name << " " << c.view->name;
    }
};

class SelectionLayout : public testing::TestWithParam<SelectionCase> {
  protected:
    void TearDown() override {
        SelectionController::checkPlayerSkinCost = 0;
        SelectionController::checkPlayerGlassesCost = 0;
        SelectionController::checkPlayerHatCost = 0;
        SelectionController::instance.reset();
    }
};

TEST_P(SelectionLayout, NoOverlapsNothingOffTheEdgeReadableText) {
    const SelectionCase& c = GetParam();
    World world;
    world.device().setResolution(c.aspect.width, c.aspect.height, false);
    world.scenes().addScene("MainMenu", [](World& w) { scenes::buildMainMenuScene(w); });
    world.scenes().buildNow(0);
    world.frame(1.0 / 60);
    world.findIncludingInactive("mainmenu")->setActive(false);
    world.findIncludingInactive("playerselection")->setActive(true);
    for (int i = 0; i < 5; ++i)
        world.frame(1.0 / 60);
    ASSERT_TRUE(SelectionController::instance);
    c.view->enter(*SelectionController::instance);
    for (int i = 0; i < 5; ++i)
        world.frame(1.0 / 60);
    // Only what the selection puts on screen; the menu's own counter has its own check.
    std::set<std::string> ours;
    GameObject* panel = world.findIncludingInactive("playerselection");
    std::function<void(const Transform&)> collect = [&](const Transform& t) {
        ours.insert(t.gameObject().name());
        for (const Transform* child : t.children())
            collect(*child);
    };
    collect(panel->transform());
    std::string all;
    for (const std::string& p : hudcheck::layoutProblems(world)) {
        const std::string first = p.substr(p.rfind("text ", 0) == 0 ? 5 : 0);
        const std::string name = first.substr(0, first.find(' '));
        if (ours.count(name)) all += "\n  " + p;
    }
    EXPECT_TRUE(all.empty()) << c.aspect.name << " " << c.view->name << ":" << all;
}

std::vector<SelectionCase> allSelectionCases() {
    std::vector<SelectionCase> out;
    for (const SelectionAspect& a : kSelectionAspects)
        for (const View& v : kViews)
            out.push_back({a, &v});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryViewAndAspect, SelectionLayout,
                         testing::ValuesIn(allSelectionCases()));

}  // namespace
