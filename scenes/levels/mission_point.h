#pragma once
// Where a controller's goal marker (`Missions[index]`) stands in the level that is played:
// a level file puts it on a zone or marker entry with the field "missionMarker" (the marker
// only stands there) or "missionGoal" (the volume also lives under the marker, so it counts
// only once the rules have shown that marker), and the scene applies it once the level is
// built.

#include "engine/core/component.h"

namespace scenes {

class MissionPoint : public engine::Component {
  public:
    MissionPoint(int markerIndex, bool isGoal) : index(markerIndex), goal(isGoal) {}
    int index = 0;
    bool goal = false;
};

}  // namespace scenes
