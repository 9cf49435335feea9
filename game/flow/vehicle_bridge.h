#pragma once
// The game's side of the vehicle kit's bridge: the kit reaches the controller of the current
// mode (its current vehicle, fly button and get-out button) and asks whether the hero flies.
// Gameplay scenes install it with world.ensureSystem<VehicleBridge>().

#include "kits/vehicle/game_bridge.h"

namespace game::flow {

class MissionController;

class VehicleBridge : public kits::vehicle::GameBridge {
  public:
    Controller* careerController() override;
    Controller* freeModeController() override;
    bool heroFlies() const override;
    // The orbit camera gives way to the vehicle camera while the hero drives.
    void heroEnteredVehicle(engine::GameObject& hero, engine::GameObject& vehicle) override;
    void heroLeftVehicle(engine::GameObject& hero, engine::GameObject& vehicle) override;

  private:
    class Adapter : public Controller {
      public:
        MissionController* target = nullptr;
        void setCurrentVehicle(engine::GameObject* vehicleRoot) override;
        engine::GameObject* flybutton() override;
        engine::GameObject* getOutButton() override;
    };
    Controller* adapt(MissionController* controller, Adapter& adapter);
    static void setOrbitCamera(engine::GameObject& hero, bool on);
    Adapter mCareer, mFree;
};

}  // namespace game::flow
