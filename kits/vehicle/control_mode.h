#pragma once
// The control mode follows the device the player last used: a finger on the screen or a
// press on an on-screen control (by touch or by mouse) selects the on-screen controls (2);
// a key, a gamepad button or stick selects the keyboard mode (1). Every scene that has the
// tracker reads the same mode: walking, flying and driving answer the controls the player
// has in hand. A keyboard and a touch in the same frame count as the keyboard. A device with
// a touch screen starts on the touch controls, any other on the keys.

#include <cstdint>

#include "engine/core/system.h"

namespace engine {
class World;
}

namespace kits::vehicle {

class ControlModeTracker : public engine::System {
  public:
    explicit ControlModeTracker(engine::World& world);

    int mode() const { return mMode; }
    void setMode(int mode);

    // After the engine's input and the joystick kit have taken this frame's events.
    int order() const override { return -80; }
    void sampleInput(engine::World& world) override;

  private:
    int mMode;
    std::uint64_t mDeviceUses = 0;
    std::uint64_t mTouchUses = 0;
};

// The mode the player's controls are read in: the tracker's when the world has one, else the
// vehicle-control instance's setting (1 without one).
int controlModeOf(engine::World& world);

}  // namespace kits::vehicle
