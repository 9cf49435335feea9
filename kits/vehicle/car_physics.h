#pragma once
// The physics controller of a four-wheeled car: the shared controller with car defaults
// (the builders give it its four wheels on the RaycastVehicle).

#include "kits/vehicle/vehicle_physics.h"

namespace kits::vehicle {

class CarPhysics : public VehiclePhysics {};

}  // namespace kits::vehicle
