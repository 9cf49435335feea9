#pragma once
// The vehicle and traffic kit in one include: driving (physics controllers on a ray-cast
// vehicle, seats, the vehicle-control instance, the vehicle camera), getting in (the entry
// component on the hero), traffic (path nodes, AI vehicles, the traffic manager, the distance
// despawner), crowd walkers, the builders of standard pieces, and the game bridge.

#include "kits/vehicle/ai_vehicle.h"
#include "kits/vehicle/bike_physics.h"
#include "kits/vehicle/car_physics.h"
#include "kits/vehicle/distance_despawner.h"
#include "kits/vehicle/driving_hud.h"
#include "kits/vehicle/game_bridge.h"
#include "kits/vehicle/path_node.h"
#include "kits/vehicle/seat.h"
#include "kits/vehicle/traffic_manager.h"
#include "kits/vehicle/vehicle_builders.h"
#include "kits/vehicle/vehicle_camera.h"
#include "kits/vehicle/vehicle_control.h"
#include "kits/vehicle/vehicle_entry.h"
#include "kits/vehicle/vehicle_physics.h"
#include "kits/vehicle/walker_ai.h"
