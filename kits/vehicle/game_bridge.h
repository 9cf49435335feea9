#pragma once
// The kit's way into the game, which it cannot include: the game installs one GameBridge
// (a system of its World) that hands out its two gameplay controllers and says whether the
// hero is flying. The kit picks the controller itself, as the game does everywhere: the
// preference "CareerMode" exactly 1 selects the career controller, anything else free mode.
// With no bridge, or no live controller of the selected kind, the kit skips those calls.

#include <string_view>

#include "engine/core/system.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kits::vehicle {

class GameBridge : public engine::System {
  public:
    // What the kit reads and writes on a gameplay controller.
    class Controller {
      public:
        virtual ~Controller() = default;
        // The vehicle the hero last came near (its root object).
        virtual void setCurrentVehicle(engine::GameObject* vehicleRoot) = 0;
        // Null when the scene has none.
        virtual engine::GameObject* flybutton() = 0;
        virtual engine::GameObject* getOutButton() = 0;
    };

    static constexpr std::string_view kCareerModeKey = "CareerMode";

    // Null when that controller is not live.
    virtual Controller* careerController() = 0;
    virtual Controller* freeModeController() = 0;
    virtual bool heroFlies() const = 0;
    // The hero has just been seated in `vehicle`, or has just left it: the game swaps its
    // own cameras and movement here. Both default to nothing.
    virtual void heroEnteredVehicle(engine::GameObject& /*hero*/, engine::GameObject& /*vehicle*/) {
    }
    virtual void heroLeftVehicle(engine::GameObject& /*hero*/, engine::GameObject& /*vehicle*/) {}

    // The controller the preference "CareerMode" selects, or null.
    Controller* activeController(engine::World& world);
    // The installed bridge of `world`, or null.
    static GameBridge* of(engine::World& world);
};

}  // namespace kits::vehicle
