#pragma once
// CrashDrive: the accident's car runs along its forward at `speed` once its level is armed and
// stops dead after `distance` metres, where it hit the power box. It drives a kinematic body
// when it has one, so the trigger volumes it runs into report it.

#include "engine/core/component.h"

namespace game::world {

class CrashDrive : public engine::Component {
  public:
    float speed = 8;      // m/s
    float distance = 20;  // metres to the crash
    float driven = 0;     // metres so far

    bool crashed() const { return driven >= distance; }
    void onPhysicsStep() override;
};

}  // namespace game::world
