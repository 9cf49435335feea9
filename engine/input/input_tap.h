#pragma once
// A listener to everything that reaches the input layer from outside: device events and the
// script source's writes. A replay recorder hears through it what the player did, frame by
// frame, without any game code knowing; what the on-screen widgets derive from touches is not
// heard, since replaying the touches derives it again.

#include <optional>
#include <string_view>

#include "engine/input/input_event.h"

namespace engine::input {

class InputTap {
  public:
    virtual ~InputTap() = default;
    virtual void deviceEvent(const InputEvent& event) = 0;
    virtual void scriptButton(std::string_view name, bool down) = 0;
    // Empty: the script let go of the axis.
    virtual void scriptAxis(std::string_view name, std::optional<float> value) = 0;
    virtual void joystickAxis(std::string_view name, float value) = 0;
    virtual void joystickButton(std::string_view name, bool down) = 0;
    virtual void touchAxis(std::string_view name, std::optional<float> value) = 0;
};

}  // namespace engine::input
