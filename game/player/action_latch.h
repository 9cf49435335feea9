#pragma once
// The hero's buttons that start and end an action (sprint, hose, flight) as the player chose
// them to work: held, or toggled by taps. One latch per button name, worked out once a frame
// from the joystick kit's edges, so every component asking in that frame gets the same answer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"
#include "game/state/accessibility.h"

namespace engine {
class World;
}

namespace game::player {

class ActionLatch : public engine::System {
  public:
    explicit ActionLatch(engine::World& world) : mWorld(world) {}

    struct State {
        bool on = false;
        bool began = false;  // on since this frame
        bool ended = false;  // off since this frame
    };
    // The action of the kit button `button` in this frame, worked as `mode`.
    State state(std::string_view button, state::PressMode mode);
    // Ends the action from elsewhere (the stamina ran out); it reads as ended next frame.
    void reset(std::string_view button);

    void sceneUnloading(engine::World&) override { mLatches.clear(); }

  private:
    struct Latch {
        std::string button;
        state::HoldOrToggle press;
        std::int64_t frame = -1;
        State state;
        bool wasOn = false;
    };
    engine::World& mWorld;
    std::vector<Latch> mLatches;
};

}  // namespace game::player
