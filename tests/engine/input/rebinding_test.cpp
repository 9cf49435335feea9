// Rebinding: the clash of a control another action uses, settled by swapping, taking or
// sharing, on the keyboard and the gamepad.
#include <gtest/gtest.h>

#include "engine/input/rebinding.h"

using namespace engine::input;

namespace {

// A Control is three optionals, for a key, a pad button and a stick axis. This helper and the two
// below fill one each and leave the others empty.
Control key(Key k) {
    return {k, std::nullopt, std::nullopt};
}
Control pad(GamepadButton b) {
    return {std::nullopt, b, std::nullopt};
}
Control stick(GamepadAxis a) {
    return {std::nullopt, std::nullopt, a};
}

TEST(Rebinding, ClashesAreShownAndSettledAsChosen) {
    const Bindings d = Bindings::defaults();
    const struct {
        const char* name;
        const char* action;
        Control control;
        // Swap hands the other action the control that was given up, Take leaves it without, and
        // Share lets both keep it. The two directions of one axis are the exception: Share still
        // removes A from Horizontal- and leaves it Left, as a shared key would pull the axis both
        // ways.
        ClashChoice choice;
        // The other actions that read the control while the bindings are still untouched; the
        // action being rebound is not among them.
        std::vector<std::string> clashes;  // shown before the choice
        // After it: what the action and the other action read (keyboard or pad).
        const char* actionReads;
        const char* other;
        // A dash means that nothing is bound, and several keys are joined as in "A / Left". When
        // Horizontal+ swaps with Punch, Punch gets D alone; Right is not passed on.
        const char* otherReads;
        // Picks the half of the bindings that is compared, as an action can have a key and a pad
        // button at once.
        RebindDevice device;
    } cases[] = {
        {"a free key just takes its place",
         "Jump",
         key(Key::J),
         ClashChoice::Take,
         {},
         "J",
         "Roll",
         "R",
         RebindDevice::Keyboard},
        {"swap: Roll gets Jump's old key",
         "Jump",
         key(Key::R),
         ClashChoice::Swap,
         {"Roll"},
         "R",
         "Roll",
         "Space",
         RebindDevice::Keyboard},
        {"take: Roll is left with no key",
         "Jump",
         key(Key::R),
         ClashChoice::Take,
         {"Roll"},
         "R",
         "Roll",
         "-",
         RebindDevice::Keyboard},
        {"share: both keep R",
         "Jump",
         key(Key::R),
         ClashChoice::Share,
         {"Roll"},
         "R",
         "Roll",
         "R",
         RebindDevice::Keyboard},
        {"an axis direction clashes with a button",
         "Horizontal+",
         key(Key::F),
         ClashChoice::Swap,
         {"Punch"},
         "F",
         "Punch",
         "D",
         RebindDevice::Keyboard},
        {"the key list is replaced, so Right no longer moves right",
         "Horizontal+",
         key(Key::L),
         ClashChoice::Take,
         {},
         "L",
         "Horizontal-",
         "A / Left",
         RebindDevice::Keyboard},
        {"the other direction of one axis never shares a key",
         "Horizontal+",
         key(Key::A),
         ClashChoice::Share,
         {"Horizontal-"},
         "A",
         "Horizontal-",
         "Left",
         RebindDevice::Keyboard},
        {"a key used by two actions lists both",
         "Vertical+",
         key(Key::Space),
         ClashChoice::Take,
         {"Jump"},
         "Space",
         "Jump",
         "-",
         RebindDevice::Keyboard},
        {"pad swap: Punch gets Jump's old A",
         "Jump",
         pad(GamepadButton::X),
         ClashChoice::Swap,
         {"Punch"},
         "X",
         "Punch",
         "A",
         RebindDevice::Gamepad},
        {"pad take",
         "Kick",
         pad(GamepadButton::A),
         ClashChoice::Take,
         {"Jump"},
         "A",
         "Jump",
         "-",
         RebindDevice::Gamepad},
        {"sticks swap between axes",
         "Horizontal",
         stick(GamepadAxis::LeftY),
         ClashChoice::Swap,
         {"Vertical"},
         "LeftY",
         "Vertical",
         "LeftX",
         RebindDevice::Gamepad},
        {"a stick taken leaves the other axis without one",
         "Horizontal",
         stick(GamepadAxis::LeftY),
         ClashChoice::Take,
         {"Vertical"},
         "LeftY",
         "Vertical",
         "-",
         RebindDevice::Gamepad},
    };
    for (const auto& c : cases) {
        // The cases share the same check lines, so a failure needs the case name to be traced.
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps one rebind from showing up as a clash in the next.
        Bindings b = d;
        // Has to come before the rebind, because Swap and Take remove the clash.
        EXPECT_EQ(actionsUsing(b, c.control, c.action), c.clashes);
        std::string error;
        // Fatal on failure, which also skips the later cases: the texts below mean nothing after a
        // refused rebind.
        ASSERT_TRUE(rebindAction(b, c.action, c.control, c.choice, &error)) << error;
        EXPECT_EQ(boundText(b, c.action, c.device), c.actionReads);
        EXPECT_EQ(boundText(b, c.other, c.device), c.otherReads);
        // Whatever was chosen, the save file reads back the same.
        const auto again = Bindings::fromJson(b.toJson(), "rebound.json");
        // An action left without a control must be written out as such. If its field were missing
        // from the file, loading would bring the default back.
        EXPECT_TRUE(again.errors.empty());
        EXPECT_EQ(again.bindings, b);
    }
}

TEST(Rebinding, ControlsOfTheWrongKindAreRefusedAndChangeNothing) {
    const struct {
        const char* action;
        Control control;
        // Part of the expected message, enough to tell that the refusal came for the right reason.
        const char* says;
    } cases[] = {
        {"Nothing", key(Key::A), "no action"},
        {"Horizontal", key(Key::A), "one direction"},
        {"Horizontal", pad(GamepadButton::A), "stick or trigger"},
        {"Jump", stick(GamepadAxis::LeftX), "pressed"},
        {"Horizontal+", stick(GamepadAxis::LeftX), "pressed"},
        {"Jump", Control{}, "no control"},
    };
    for (const auto& c : cases) {
        Bindings b = Bindings::defaults();
        std::string error;
        // Swap would alter two actions, so it is a good probe for a refusal that leaves something
        // half done.
        EXPECT_FALSE(rebindAction(b, c.action, c.control, ClashChoice::Swap, &error)) << c.action;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(b, Bindings::defaults());
    }
}

TEST(Rebinding, EveryKeyboardAndPadActionIsListedMouseAxesAreNot) {
    const Bindings& d = Bindings::defaults();
    const auto keys = rebindableActions(d, RebindDevice::Keyboard);
    const auto pads = rebindableActions(d, RebindDevice::Gamepad);
    auto has = [](const auto& list, const char* a) {
        return std::find(list.begin(), list.end(), a) != list.end();
    };
    EXPECT_TRUE(has(keys, "Horizontal+") && has(keys, "Vertical-") && has(keys, "Fly"));
    // The keyboard list names axis directions and the pad list whole axes, so a name that fits one
    // device is absent from the other.
    EXPECT_FALSE(has(keys, "Mouse X+") || has(keys, "Horizontal"));
    EXPECT_TRUE(has(pads, "Horizontal") && has(pads, "Hose"));
    EXPECT_FALSE(has(pads, "Mouse X") || has(pads, "Horizontal+"));
    // Two directions each for Horizontal and Vertical, plus one entry per button. Another default
    // axis with keys would change this sum.
    EXPECT_EQ(keys.size(), 2 * 2 + d.buttons.size());
}

}  // namespace
