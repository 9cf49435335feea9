/*
 * Gives actions new controls through a small state machine: mListening is the row being rebound or
 * -1, and mPending is a control waiting for the player's answer to a clash. pressRow starts
 * listening and onFrame polls until a control arrives; a free control goes straight to apply, a
 * used one waits for settle or cancel. apply edits a copy of the bindings, hands it to the input
 * system and has showRows rebuild the list. mActions ties row numbers to action names, so a row
 * number is meaningful only against the list it was picked from.
 */
#include "game/frontend/rebind_panel.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"

namespace game::frontend {

using engine::input::ClashChoice;
using engine::input::Control;
using engine::input::RebindDevice;

namespace {

engine::input::Input& inputOf(engine::World& world) {
    return world.ensureSystem<engine::input::Input>();
}

// "Horizontal+" reads "Horizontal +" on the screen, so the direction stands apart.
std::string shown(const std::string& action) {
    if (!action.empty() && (action.back() == '+' || action.back() == '-'))
        return action.substr(0, action.size() - 1) + " " + action.back();
    return action;
}

// Joins the names in their on-screen form: "Horizontal+" and "Jump" give "Horizontal +, Jump".
std::string listOf(const std::vector<std::string>& actions) {
    std::string out;
    for (const std::string& a : actions)
        out += (out.empty() ? "" : ", ") + shown(a);
    return out;
}

}  // namespace

// Drops whatever an earlier showing left half done, so the panel does not open still listening or
// with an unanswered clash.
void RebindPanel::onEnable() {
    mListening = -1;
    mPending.reset();
    showClash(false);
    showRows();
    setStatus("Press an action to give it a new control");
}

void RebindPanel::showRows() {
    const auto& bindings = inputOf(world()).bindings();
    // The actions the game ships; the copies it makes for its own sticks follow them.
    mActions.clear();
    // Order matters: an action's position in mActions is its row number, which pressRow receives
    // and mListening keeps.
    for (std::string& a : engine::input::rebindableActions(bindings, mDevice))
        if (isShipped(a)) mActions.push_back(std::move(a));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        engine::GameObject* row = rows[i].get();
        if (!row) continue;
        const bool used = i < mActions.size();
        // Rows beyond the number of actions are hidden, and rows return when the other device has
        // more actions to show.
        if (row->activeSelf() != used) row->setActive(used);
        if (!used) continue;
        if (auto* text = i < rowTexts.size() ? rowTexts[i].get() : nullptr)
            text->setText(fmt::format("{}   {}", shown(mActions[i]),
                                      engine::input::boundText(bindings, mActions[i], mDevice)));
    }
    if (auto* t = deviceText.get())
        t->setText(mDevice == RebindDevice::Keyboard ? "KEYBOARD" : "GAMEPAD");
}

// The clash question and the list replace each other, so exactly one of them is switched on when
// both are set.
void RebindPanel::showClash(bool on) {
    if (auto* clash = clashPanel.get()) clash->setActive(on);
    if (auto* l = list.get()) l->setActive(!on);
}

void RebindPanel::setStatus(const std::string& text) {
    if (auto* s = status.get()) s->setText(text);
}

void RebindPanel::pressRow(int row) {
    // While a clash waits for its answer, another row must not replace mListening, or settle would
    // give the pending control to the wrong action.
    if (row < 0 || row >= static_cast<int>(mActions.size()) || mPending) return;
    mListening = row;
    // Listening begins a frame later, so the key or button that pressed this row is not itself
    // taken as the new control.
    mListenFrom = world().time().frameCount + 1;
    const std::string& action = mActions[static_cast<std::size_t>(row)];
    setStatus(
        mDevice == RebindDevice::Keyboard
            ? fmt::format("Press the new key for {}  (Escape gives up)", shown(action))
            : fmt::format("Press the new button or move the new stick for {}  (Back gives up)",
                          shown(action)));
}

void RebindPanel::switchDevice() {
    if (mPending) return;
    mListening = -1;
    mDevice = mDevice == RebindDevice::Keyboard ? RebindDevice::Gamepad : RebindDevice::Keyboard;
    showRows();
    setStatus("Press an action to give it a new control");
}

void RebindPanel::restoreDefaults() {
    mListening = -1;
    mPending.reset();
    showClash(false);
    // The shipped bindings, keeping any action the game added since (the hero's sticks).
    engine::input::Bindings restored = defaults;
    // Actions missing from the defaults are carried over with their present bindings; without
    // this, replacing the whole set would remove them.
    for (const auto& a : inputOf(world()).bindings().axes)
        if (!restored.axis(a.name)) restored.axes.push_back(a);
    for (const auto& b : inputOf(world()).bindings().buttons)
        if (!restored.button(b.name)) restored.buttons.push_back(b);
    std::string error;
    const bool saved = inputOf(world()).applyBindings(std::move(restored), &error);
    showRows();
    setStatus(saved ? "Every control is back as it came"
                    : "Restored for now, but not saved: " + error);
}

// There are no bindings to undo here, since nothing reaches the input system before apply.
void RebindPanel::cancel() {
    mListening = -1;
    mPending.reset();
    showClash(false);
    setStatus("Nothing was changed");
}

void RebindPanel::settle(ClashChoice choice) {
    if (!mPending || mListening < 0) return;
    // Copied out before the reset, which destroys the stored control. mListening stays set,
    // because apply reads the action from it.
    const Control control = *mPending;
    mPending.reset();
    showClash(false);
    apply(control, choice);
}

bool RebindPanel::cancelPressed() const {
    const auto& input = inputOf(world());
    return mDevice == RebindDevice::Keyboard
               ? input.keyPressed(engine::input::Key::Escape)
               : input.gamepadPressed(engine::input::GamepadButton::Back);
}

// Returns the first match in enumeration order when several controls are used at once. A row must
// be listening, since the gamepad branch looks up its action by mListening. The control that gives
// up is skipped, so it cannot be bound here.
std::optional<Control> RebindPanel::pressedControl() const {
    const auto& input = inputOf(world());
    if (mDevice == RebindDevice::Keyboard) {
        for (int k = 0; k < engine::input::kKeyCount; ++k) {
            const auto key = static_cast<engine::input::Key>(k);
            if (key != engine::input::Key::Escape && input.keyPressed(key))
                return Control{key, std::nullopt, std::nullopt};
        }
        return std::nullopt;
    }
    // An action that names a whole axis accepts a stick and nothing else; the others accept a
    // button and ignore sticks.
    const bool axisAction =
        input.bindings().axis(mActions[static_cast<std::size_t>(mListening)]) != nullptr;
    if (axisAction) {
        // A stick pushed well over, so its drift never counts.
        for (int a = 0; a < engine::input::kGamepadAxisCount; ++a) {
            const auto axis = static_cast<engine::input::GamepadAxis>(a);
            if (std::abs(input.gamepadAxis(axis)) > 0.6f)
                return Control{std::nullopt, std::nullopt, axis};
        }
        return std::nullopt;
    }
    for (int b = 0; b < engine::input::kGamepadButtonCount; ++b) {
        const auto button = static_cast<engine::input::GamepadButton>(b);
        if (button != engine::input::GamepadButton::Back && input.gamepadPressed(button))
            return Control{std::nullopt, button, std::nullopt};
    }
    return std::nullopt;
}

void RebindPanel::onFrame() {
    // With mPending set, polling stops until the clash is answered, so keys used to answer it are
    // not read as another choice.
    if (mListening < 0 || mPending || world().time().frameCount < mListenFrom) return;
    if (cancelPressed()) {
        cancel();
        return;
    }
    const auto control = pressedControl();
    if (!control) return;
    const std::string& action = mActions[static_cast<std::size_t>(mListening)];
    const auto clashes = engine::input::actionsUsing(inputOf(world()).bindings(), *control, action);
    if (clashes.empty()) {
        // Nobody else uses the control, so the choice has no other action to affect.
        apply(*control, ClashChoice::Take);
        return;
    }
    mPending = control;
    // SWAP offers the others what this action has now, so that text is read from the bindings
    // before anything changes.
    if (auto* t = clashText.get())
        t->setText(fmt::format(
            "{} is already {}. SWAP gives {} {} instead; TAKE leaves {} without it; SHARE "
            "lets both use it.",
            control->name(), listOf(clashes), listOf(clashes),
            engine::input::boundText(inputOf(world()).bindings(), action, mDevice),
            listOf(clashes)));
    showClash(true);
    setStatus(fmt::format("{} clashes with {}", control->name(), listOf(clashes)));
}

// Accepts a shipped name as it stands, or a shipped axis with one trailing character cut off, so
// "Horizontal+" passes when the defaults have an axis "Horizontal". The size test keeps a
// one-character name from being looked up as an empty one.
bool RebindPanel::isShipped(const std::string& action) const {
    if (defaults.button(action) || defaults.axis(action)) return true;
    return action.size() > 1 &&
           defaults.axis(std::string_view(action).substr(0, action.size() - 1));
}

void RebindPanel::apply(const Control& control, ClashChoice choice) {
    // A copy, not a reference: showRows clears and refills mActions below, and the final status
    // still needs the name.
    const std::string action = mActions[static_cast<std::size_t>(mListening)];
    mListening = -1;
    // Kept beside the edited set, because the copies are recognised by the values their axis had
    // before the change.
    const engine::input::Bindings before = inputOf(world()).bindings();
    engine::input::Bindings changed = before;
    std::string error;
    // Works on the copy, so a refusal leaves the live bindings as they were.
    if (!engine::input::rebindAction(changed, action, control, choice, &error)) {
        setStatus(fmt::format("{} cannot take {}: {}", shown(action), control.name(), error));
        return;
    }
    // The game's copies of a shipped axis (the on-screen sticks' keyboard and pad twins) move
    // with it: whatever copied the axis before copies it now.
    for (const auto& old : before.axes) {
        // Looks at every shipped axis, not just the chosen one, since a swap or take can alter
        // another action as well. A copy must match the old axis in both keys and the stick; one
        // that differs in any of them keeps its own binding.
        const auto* now = changed.axis(old.name);
        if (!defaults.axis(old.name) || !now || *now == old) continue;
        for (auto& copy : changed.axes)
            if (!defaults.axis(copy.name) && copy.negative == old.negative &&
                copy.positive == old.positive && copy.gamepadAxis == old.gamepadAxis) {
                copy.negative = now->negative;
                copy.positive = now->positive;
                copy.gamepadAxis = now->gamepadAxis;
            }
    }
    // A false result is reported as in use for this run but not saved, so the list is redrawn
    // either way.
    const bool saved = inputOf(world()).applyBindings(std::move(changed), &error);
    showRows();
    setStatus(saved ? fmt::format("{} is now {}", shown(action), control.name())
                    : fmt::format("{} is now {} for this run, but not saved: {}", shown(action),
                                  control.name(), error));
}

}  // namespace game::frontend
