// Keyboard and pad play of a screen: the stick moves the focus between buttons within reach,
// Submit presses the focused one, Cancel the first way back within reach; a button under a
// dialog is out of reach.

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/script_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/frontend/menu_navigation.h"

namespace game::frontend {
namespace {

using namespace engine;

// Builds a canvas with two buttons side by side and a MenuNavigation, then plays it through
// scripted input. SetUp lays out the screen, push and tapButton feed the input, and the frames run
// afterwards let the navigation act on it. A clicked button appends its name to one shared string,
// so the tests read both which buttons fired and in what order.
constexpr double kMenuFrame = 1.0 / 60.0;

class MenuNavigationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas = &world.createObject("canvas");
        auto& c = canvas->addComponent<ui::Canvas>();
        c.setScaleMode(ui::Canvas::ScaleMode::ScaleWithScreenSize);
        c.setReferenceResolution({1280, 720});
        left = &button("left", {-300, 0});
        right = &button("right", {300, 0});
        nav = &canvas->addComponent<MenuNavigation>();
        nav->backButtons.emplace_back(*left);
        frames(1);
    }

    ui::Button& button(const char* name, Vec2 at) {
        GameObject& o = world.createObject(name, &canvas->transform());
        auto& rect = o.addComponent<ui::RectTransform>();
        rect.setAnchoredPosition(at);
        rect.setSizeDelta({200, 100});
        o.addComponent<ui::Image>();
        auto& b = o.addComponent<ui::Button>();
        // The lambda keeps the pointer and not a copy of the text, so name must outlive the
        // button; the callers pass string literals.
        b.onClick().add("count", [this, name] { clicks += name; });
        return b;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(kMenuFrame);
    }
    // One stroke of the stick: a frame pushed over, then a frame at rest, so two calls are two
    // pushes and not one long one.
    void push(float x) {
        script.setAxis("Horizontal", x);
        frames(1);
        script.setAxis("Horizontal", 0);
        frames(1);
    }

    World world;
    input::ScriptInput script{world};
    GameObject* canvas = nullptr;
    ui::Button* left = nullptr;
    ui::Button* right = nullptr;
    MenuNavigation* nav = nullptr;
    std::string clicks;
};

TEST_F(MenuNavigationTest, TheStickMovesTheFocusAndSubmitPressesIt) {
    EXPECT_EQ(nav->focused(), nullptr) << "no frame until a key is used";
    // With nothing focused, the first push only brings the focus up, on left, although the stick
    // points right.
    push(1);
    EXPECT_EQ(nav->focused(), left);
    push(1);
    EXPECT_EQ(nav->focused(), right);
    push(1);
    EXPECT_EQ(nav->focused(), right) << "nothing further right";
    script.tapButton("Submit");
    frames(2);
    EXPECT_EQ(clicks, "right");
    // The focus is still on right, yet left is clicked: Cancel goes by backButtons, where SetUp
    // put left.
    script.tapButton("Cancel");
    frames(2);
    EXPECT_EQ(clicks, "rightleft");
}

TEST_F(MenuNavigationTest, AButtonUnderADialogIsOutOfReach) {
    // Created after the two buttons, so a later sibling, and stretched over the whole canvas to
    // cover both.
    GameObject& dim = world.createObject("dim", &canvas->transform());
    dim.addComponent<ui::RectTransform>().stretchToParent();
    dim.addComponent<ui::Image>();
    push(1);
    EXPECT_EQ(nav->focused(), nullptr);
    script.tapButton("Cancel");
    frames(2);
    EXPECT_EQ(clicks, "") << "the way back lies under the dialog";
    dim.setActive(false);
    push(1);
    EXPECT_EQ(nav->focused(), left);
}

}  // namespace
}  // namespace game::frontend
