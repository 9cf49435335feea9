#pragma once
// Rebinding by the player: which actions can take a new key or gamepad control, which other
// actions already use a control, and how a clash is settled. An action is a button by name
// ("Jump") or one direction of a key axis ("Horizontal+"); on the gamepad an axis takes a
// stick or trigger as a whole ("Horizontal").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/bindings.h"

namespace engine::input {

enum class RebindDevice { Keyboard, Gamepad };

// The actions of the device the player may rebind, in the bindings' order: on the keyboard
// both directions of every axis with keys and every button; on the gamepad every axis with a
// gamepad source and every button. Mouse-only axes are left out.
std::vector<std::string> rebindableActions(const Bindings& bindings, RebindDevice device);

// What the action is bound to now, for a label ("Space", "A / Left", "LeftX"); "-" for nothing.
std::string boundText(const Bindings& bindings, std::string_view action, RebindDevice device);

// One control of a device: a key, a gamepad button or a gamepad axis.
struct Control {
    std::optional<Key> key;
    std::optional<GamepadButton> padButton;
    std::optional<GamepadAxis> padAxis;
    std::string name() const;
};

// The other actions already using `control` (never `action` itself).
std::vector<std::string> actionsUsing(const Bindings& bindings, const Control& control,
                                      std::string_view action);

// How a clash is settled: swap gives the other actions what `action` had; take leaves them
// without the control (they keep any other they have); share lets both use it.
enum class ClashChoice { Swap, Take, Share };

// Makes `control` the action's control: its only key on the keyboard (its key list replaced),
// its gamepad button or axis on the pad. False, with why, for an unknown action, a control of
// the wrong device, or an axis given to a button and the reverse.
bool rebindAction(Bindings& bindings, std::string_view action, const Control& control,
                  ClashChoice choice, std::string* error = nullptr);

}  // namespace engine::input
