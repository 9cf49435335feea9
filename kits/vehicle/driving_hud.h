#pragma once
// The gameplay HUD as the kit sees it: the vehicle-control instance calls these on the HUD
// component that shares its object when the hero gets into a vehicle and when he gets out,
// so the HUD can swap the walking controls for the driving controls.

namespace kits::vehicle {

class DrivingHud {
  public:
    virtual ~DrivingHud() = default;
    virtual void waitUIEnable() = 0;
    virtual void waitUIDisable() = 0;
};

}  // namespace kits::vehicle
