#pragma once
// Waypoint: an invisible point on a route; its marker mesh is for the designer only and hides
// when play starts. WaypointManager1 collects every waypoint of the scene at start.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game::world {

class Waypoint : public engine::Component {
  public:
    void onStart() override;
};

class WaypointManager1 : public engine::Component {
  public:
    std::vector<engine::Ref<Waypoint>> Waypoints;

    void onStart() override;
};

}  // namespace game::world
