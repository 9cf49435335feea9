#pragma once
// The physics controller of a two-wheeled bike. Two wheels in a line cannot stand by
// themselves, so each physics step a stabilising torque about the bike's forward axis holds
// it at the lean that balances its turn (upright when going straight or standing): it first
// cancels the roll the wheels' support would give a leaning bike, then steers the roll
// towards the target. A bike that has fallen past `fallenAngle` (thrown by a kick) is left
// lying.

#include "kits/vehicle/vehicle_physics.h"

namespace kits::vehicle {

struct BikeBalance {
    float maxLean = 35;      // degrees
    float stiffness = 80;    // 1/s^2 of roll correction per radian
    float damping = 16;      // 1/s
    float fallenAngle = 65;  // degrees
};

class BikePhysics : public VehiclePhysics {
  public:
    BikeBalance balance;

    // Roll now, degrees: positive leans right.
    float roll() const;
    // The lean the current speed and steering call for, degrees.
    float targetLean() const;

  protected:
    void stabilise(float dt) override;
};

}  // namespace kits::vehicle
