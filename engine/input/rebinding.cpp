/*
 * Answers what an action is bound to and who else uses a control, and moves controls between
 * actions. Actions travel as text: find turns a name into a pointer to its button or axis binding
 * plus a direction, and actionsUsing produces names that find can read back. rebindAction joins
 * the two, resolving the action, collecting the clashes, settling them by the player's choice and
 * then writing the new control. The Bindings passed in are the only state.
 */
#include "engine/input/rebinding.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine::input {

namespace {

// An action resolved against the bindings.
struct Target {
    ButtonBinding* button = nullptr;
    AxisBinding* axis = nullptr;
    int direction = 0;  // +1 / -1 for a key direction of an axis, 0 for the axis as a whole
};

// Whole names are tried before a sign is cut off, so a button or axis whose own name ends in "+"
// wins over a direction. "Horizontal+" normally matches neither, loses its sign and gives the axis
// "Horizontal" with direction 1. The size check keeps a lone "+" from becoming a search for an
// empty name. With no match both pointers stay null.
Target find(Bindings& b, std::string_view action) {
    if (ButtonBinding* button = b.button(action)) return {button, nullptr, 0};
    if (AxisBinding* axis = b.axis(action)) return {nullptr, axis, 0};
    if (action.size() > 1 && (action.back() == '+' || action.back() == '-'))
        if (AxisBinding* axis = b.axis(action.substr(0, action.size() - 1)))
            return {nullptr, axis, action.back() == '+' ? 1 : -1};
    return {};
}

// Needs a button, or an axis with a nonzero direction. Direction 0 would quietly pick the negative
// keys, so callers turn away a whole axis first.
std::vector<Key>& keysOf(const Target& t) {
    return t.button ? t.button->keys : (t.direction > 0 ? t.axis->positive : t.axis->negative);
}

template <class T, class Name>
std::string joined(const std::vector<T>& list, Name name) {
    std::string out;
    for (const T& v : list)
        out += (out.empty() ? "" : " / ") + std::string(name(v));
    return out.empty() ? "-" : out;
}

// Puts `to` in the place of `from`, keeping the list's order, or just drops `from` when `to` is
// empty or already listed. With {F, G}, replacing F by Space gives {Space, G}, while replacing F
// by G gives {G}, with no duplicate.
template <class T>
void replaceIn(std::vector<T>& list, const T& from, const std::optional<T>& to) {
    auto it = std::find(list.begin(), list.end(), from);
    if (it == list.end()) return;
    if (to && std::find(list.begin(), list.end(), *to) == list.end())
        *it = *to;
    else
        list.erase(it);
}

}  // namespace

std::string Control::name() const {
    if (key) return std::string(keyName(*key));
    if (padButton) return std::string(gamepadButtonName(*padButton));
    if (padAxis) return std::string(gamepadAxisName(*padAxis));
    return "-";
}

std::vector<std::string> rebindableActions(const Bindings& bindings, RebindDevice device) {
    std::vector<std::string> out;
    for (const AxisBinding& a : bindings.axes) {
        if (device == RebindDevice::Keyboard && !a.mouseAxis) {
            out.push_back(a.name + "-");
            out.push_back(a.name + "+");
        }
        if (device == RebindDevice::Gamepad && a.gamepadAxis) out.push_back(a.name);
    }
    for (const ButtonBinding& b : bindings.buttons)
        out.push_back(b.name);
    return out;
}

std::string boundText(const Bindings& bindings, std::string_view action, RebindDevice device) {
    // find hands out mutable pointers and so can't take const bindings; the copy lets it serve a
    // read-only query.
    Bindings copy = bindings;
    const Target t = find(copy, action);
    if (!t.button && !t.axis) return "-";
    if (device == RebindDevice::Keyboard) {
        // Keys belong to one direction, so a bare "Horizontal" has no single key list to show.
        if (!t.button && t.direction == 0) return "-";
        return joined(keysOf(t), keyName);
    }
    if (t.button) return joined(t.button->gamepadButtons, gamepadButtonName);
    // The direction is ignored on the gamepad: "Horizontal+" and "Horizontal" both show the stick
    // or trigger of the whole axis.
    return t.axis->gamepadAxis ? std::string(gamepadAxisName(*t.axis->gamepadAxis)) : "-";
}

std::vector<std::string> actionsUsing(const Bindings& bindings, const Control& control,
                                      std::string_view action) {
    std::vector<std::string> out;
    auto add = [&](std::string name) {
        if (name != action) out.push_back(std::move(name));
    };
    auto has = [](const auto& list, const auto& v) {
        return std::find(list.begin(), list.end(), v) != list.end();
    };
    for (const AxisBinding& a : bindings.axes) {
        if (control.key && has(a.negative, *control.key)) add(a.name + "-");
        if (control.key && has(a.positive, *control.key)) add(a.name + "+");
        // control.padAxis is tested first because two empty optionals compare equal, which would
        // report every axis without a gamepad source.
        if (control.padAxis && a.gamepadAxis == control.padAxis) add(a.name);
    }
    for (const ButtonBinding& b : bindings.buttons) {
        if (control.key && has(b.keys, *control.key)) add(b.name);
        if (control.padButton && has(b.gamepadButtons, *control.padButton)) add(b.name);
    }
    return out;
}

// Each refusal comes before the first write, so a false result leaves the bindings as they were.
bool rebindAction(Bindings& bindings, std::string_view action, const Control& control,
                  ClashChoice choice, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const Target t = find(bindings, action);
    if (!t.button && !t.axis) return fail(fmt::format("there is no action \"{}\"", action));
    // Collected before anything changes, since settling a clash rewrites the very lists this
    // searches.
    const std::vector<std::string> others = actionsUsing(bindings, control, action);

    if (control.key) {
        if (!t.button && t.direction == 0)
            return fail(fmt::format("a key drives one direction of {}: {}+ or {}-", action, action,
                                    action));
        const Key key = *control.key;
        std::vector<Key>& keys = keysOf(t);
        // Swap hands over only the first key. If Jump has {Space, W} and Fire has {F}, giving F to
        // Jump leaves Fire with {Space} and Jump with {F}; W ends up on neither.
        const std::optional<Key> old = keys.empty() ? std::nullopt : std::optional(keys.front());
        for (const std::string& other : others) {
            const Target o = find(bindings, other);
            // The other direction of the same axis never shares: both would cancel out.
            const bool sameAxis = o.axis && o.axis == t.axis;
            // If Horizontal- holds A and Horizontal+ takes it, Share still goes on to remove A
            // from Horizontal-.
            if (choice == ClashChoice::Share && !sameAxis) continue;
            replaceIn(keysOf(o), key, choice == ClashChoice::Swap ? old : std::optional<Key>());
        }
        keys = {key};
        return true;
    }
    if (control.padButton) {
        if (!t.button)
            return fail(fmt::format("{} is moved by a stick or trigger, not a button", action));
        const GamepadButton pad = *control.padButton;
        std::vector<GamepadButton>& pads = t.button->gamepadButtons;
        const std::optional<GamepadButton> old =
            pads.empty() ? std::nullopt : std::optional(pads.front());
        if (choice != ClashChoice::Share)
            for (const std::string& other : others)
                if (ButtonBinding* o = bindings.button(other))
                    replaceIn(o->gamepadButtons, pad,
                              choice == ClashChoice::Swap ? old : std::optional<GamepadButton>());
        pads = {pad};
        return true;
    }
    if (control.padAxis) {
        if (!t.axis || t.direction != 0)
            return fail(fmt::format("{} is pressed, not moved by a stick or trigger", action));
        // May be empty, and then Swap clears the other axis just as Take does.
        const std::optional<GamepadAxis> old = t.axis->gamepadAxis;
        if (choice != ClashChoice::Share)
            for (const std::string& other : others)
                if (AxisBinding* o = bindings.axis(other))
                    o->gamepadAxis = choice == ClashChoice::Swap ? old : std::nullopt;
        t.axis->gamepadAxis = control.padAxis;
        return true;
    }
    return fail("no control was given");
}

}  // namespace engine::input
