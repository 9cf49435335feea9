// The controls screen on the gamepad: a button or a stick pressed while a row waits becomes
// that action's, a clash waits for the player's choice, and Back gives up.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/script_input.h"
#include "engine/ui/button.h"
#include "game/frontend/rebind_panel.h"
#include "scenes/frontend/front_scenes.h"

namespace {

using namespace engine;
using engine::input::GamepadAxis;
using engine::input::GamepadButton;
using game::frontend::RebindPanel;

// Drives the real main menu to its controls panel and rebinds actions with a scripted gamepad. The
// constructor opens the panel and switches it to the pad; a test then presses a row, feeds pad
// input over a few frames and compares the live bindings. A frame has to run between a change of
// input and the check on it, since the panel sees the pad only as the world advances.
class PadRebinding : public testing::Test {
  protected:
    PadRebinding() {
        world.scenes().addScene("MainMenu", [](World& w) { scenes::buildMainMenuScene(w); });
        world.scenes().buildNow(0);
        frames(1);
        click("settingsBtn");
        click("controlsBtn");
        frames(1);
        panel = world.findComponent<RebindPanel>();
        panel->switchDevice();
    }
    void click(const char* name) { world.find(name)->getComponent<ui::Button>()->click(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(1.0 / 60);
    }
    // Looks the row up by action name, so the tests don't depend on the order of the list. A name
    // that isn't there gives the list's size, one past the last row.
    int row(const std::string& action) const {
        const auto& a = panel->actions();
        return static_cast<int>(std::find(a.begin(), a.end(), action) - a.begin());
    }
    // Returns the live bindings by reference; a test that wants a snapshot has to copy them.
    const input::Bindings& bindings() { return world.ensureSystem<input::Input>().bindings(); }

    World world;
    RebindPanel* panel = nullptr;
};

TEST_F(PadRebinding, AButtonClashIsSettledAsChosenAndAStickTakesAnAxis) {
    ASSERT_EQ(panel->device(), input::RebindDevice::Gamepad);
    input::ScriptInput pad(world);
    panel->pressRow(row("Jump"));
    frames(1);
    pad.holdGamepadButton(GamepadButton::X);  // Punch's
    frames(1);
    pad.releaseGamepadButton(GamepadButton::X);
    frames(1);
    ASSERT_TRUE(world.find("menuCanvas/controlsPanel/clashPanel"));
    // Nothing is settled until this call. Swap gives Jump the X it asked for and hands Punch the A
    // that Jump gives up, so neither action is left without a button.
    panel->settle(input::ClashChoice::Swap);
    EXPECT_EQ(bindings().button("Jump")->gamepadButtons, std::vector{GamepadButton::X});
    EXPECT_EQ(bindings().button("Punch")->gamepadButtons, std::vector{GamepadButton::A});

    // A stick's drift is not a choice; pushed over, it is.
    panel->pressRow(row("Horizontal"));
    frames(1);
    pad.setGamepadAxis(GamepadAxis::RightX, 0.3f);
    frames(2);
    EXPECT_TRUE(panel->listening());
    pad.setGamepadAxis(GamepadAxis::RightX, 0.9f);
    frames(1);
    pad.setGamepadAxis(GamepadAxis::RightX, 0);
    // No frame has run since the stick went back to 0, so it was the frame at 0.9 that took the
    // axis and ended the wait.
    EXPECT_FALSE(panel->listening());
    EXPECT_EQ(bindings().axis("Horizontal")->gamepadAxis, GamepadAxis::RightX);
}

TEST_F(PadRebinding, BackGivesUpAndChangesNothing) {
    // A copy, not a reference: compared with the live bindings at the end, it shows a change to
    // any action and not just to Kick.
    const input::Bindings before = bindings();
    input::ScriptInput pad(world);
    panel->pressRow(row("Kick"));
    frames(1);
    pad.holdGamepadButton(GamepadButton::Back);
    frames(1);
    pad.releaseGamepadButton(GamepadButton::Back);
    frames(1);
    EXPECT_FALSE(panel->listening());
    EXPECT_EQ(bindings(), before);
}

}  // namespace
