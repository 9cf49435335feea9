#pragma once
// The physics controller of a two-wheeled bike. Two wheels in a line cannot stand by
// themselves, so each physics step a stabilising torque about the bike's forward axis holds
// it at the lean that balances its turn (upright when going straight or standing): it first
// cancels the roll the wheels' support would give a leaning bike, then steers the roll
// towards the target. A bike that has fallen past `fallenAngle` (thrown by a kick) is left
// lying.
//
// Nor does it rear up: the drive is held below the force that would lift the front wheel
// (the weight's pull about the rear wheel's contact, against the drive's push below the
// centre of mass), cut further while the nose rises off the road, and the rider leans
// against most of the pitch the rest of the drive gives.

#include "kits/vehicle/vehicle_physics.h"

namespace kits::vehicle {

struct BikeBalance {
    float maxLean = 35;      // degrees
    float stiffness = 80;    // 1/s^2 of roll correction per radian
    float damping = 16;      // 1/s
    float fallenAngle = 65;  // degrees
    // Share of the drive that would just lift the front wheel that it allows.
    float wheelieGuard = 0.65f;
    // Nose-up pitch (degrees) past which the drive is cut, to nothing this many degrees on;
    // below it is the suspension's squat.
    float noseUpFrom = 3;
    float noseUpCut = 3;
    // Share of the drive's pitching pull the rider's lean takes out.
    float riderLean = 0.8f;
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

  private:
    void guardWheelie();
};

}  // namespace kits::vehicle
