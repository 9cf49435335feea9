#pragma once
// The touch-controls kit: named axes driven by touch pads (engine/ui TouchPad), typically
// "Mouse ScrollWheel" from a strip the player drags along. A pad's axis reads the distance
// dragged this frame times the pad's sensitivity, and 0 on frames without motion, like a
// wheel. Where no pad moves, an engine axis of the same name shows through (the real mouse
// wheel, on a desktop). A script may pin an axis to a value until it clears it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"

namespace engine {
class World;
}

namespace engine::input {

class Input;

class TouchControls : public System {
  public:
    TouchControls() = default;
    explicit TouchControls(World& world) : mWorld(&world) {}

    float axis(std::string_view name) const;
    bool hasAxis(std::string_view name) const;

    // A pad's motion during this frame; summed, and read from the next sample on.
    void addPadMotion(std::string_view name, float amount);
    // Pins an axis (scripts); it wins over pads and the engine until cleared.
    void setAxis(std::string_view name, float value);
    void clearAxis(std::string_view name);

    int order() const override { return system_order::kControlKits; }
    void sampleInput(World& world) override;
    void sample();
    void setSampledExternally(bool on) { mExternal = on; }
    void sampleFrame(World& world);
    void setEngineInput(const Input* input) { mInput = input; }

  private:
    struct Axis {
        std::string name;
        float pending = 0;
        float value = 0;
        std::optional<float> pinned;
    };
    Axis& entry(std::string_view name);
    const Axis* find(std::string_view name) const;
    const Input* engineInput() const;

    World* mWorld = nullptr;
    const Input* mInput = nullptr;
    bool mExternal = false;
    std::int64_t mWorldFrame = -1;
    std::vector<Axis> mAxes;
};

}  // namespace engine::input
