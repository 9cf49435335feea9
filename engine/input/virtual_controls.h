#pragma once
// The on-screen joystick kit's state: named axes (two per stick, e.g. "HorizontalJoystick"
// and "VerticalJoystick") and named buttons with held, pressed-this-frame and
// released-this-frame queries. On-screen widgets (engine/ui) and scripts write it; game code
// reads it. Axes are plain values, read as last set (a released stick reads 0 at once);
// button edges are sampled once per frame like every other input, so a press and a release
// inside one frame read as pressed on that frame and released on the next.
//
// A name that also has an engine binding follows that binding too, so the kit's buttons can
// be played from a keyboard or gamepad: "Sprint" here is held while the engine's "Sprint" is.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"
#include "engine/input/button_state.h"

namespace engine {
class World;
}

namespace engine::input {

class Input;

class VirtualControls : public System {
  public:
    VirtualControls() = default;
    explicit VirtualControls(World& world) : mWorld(&world) {}

    // ---- axes ----
    // Clamped to -1..1.
    void setAxis(std::string_view name, float value);
    float axis(std::string_view name) const;
    bool hasAxis(std::string_view name) const;

    // ---- buttons ----
    void pressButton(std::string_view name);
    void releaseButton(std::string_view name);
    bool buttonHeld(std::string_view name) const;
    bool buttonPressed(std::string_view name) const;
    bool buttonReleased(std::string_view name) const;
    bool hasButton(std::string_view name) const;

    // Every button let go and every axis centred.
    void releaseAll();
    // How often an on-screen control itself was used (a button pressed, a stick moved), not
    // counting what follows engine bindings: what tells the player is on the touch controls.
    std::uint64_t ownUses() const { return mOwnUses; }

    // ---- frames ----
    int order() const override { return system_order::kControlKits; }
    void sampleInput(World& world) override;
    // Advances one frame by hand.
    void sample();
    // The interface samples the kit itself, after its widgets have had this frame's pointers.
    void setSampledExternally(bool on) { mExternal = on; }
    // The same frame as sampleInput, for whoever samples it externally.
    void sampleFrame(World& world);

    // Engine bindings that kit names follow (found through the World when there is one).
    void setEngineInput(const Input* input) { mInput = input; }

  private:
    struct Axis {
        std::string name;
        float value = 0;
    };
    struct Button {
        std::string name;
        ButtonState own;
        HeldEdges merged;
    };
    const Axis* findAxis(std::string_view name) const;
    const Button* findButton(std::string_view name) const;
    Button& button(std::string_view name);
    const Input* engineInput() const;

    World* mWorld = nullptr;
    const Input* mInput = nullptr;
    bool mExternal = false;
    std::uint64_t mOwnUses = 0;
    std::int64_t mWorldFrame = -1;
    std::vector<Axis> mAxes;
    std::vector<Button> mButtons;
};

}  // namespace engine::input
