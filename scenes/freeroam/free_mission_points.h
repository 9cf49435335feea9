#pragma once
// Every free-mode mission's content is in the scene at once, while the controller has one
// set of goal markers (Missions). This moves the markers to the points of the mission being
// played and keeps each goal volume under its marker only while its own mission is the
// current one, so another mission's goal never counts.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace scenes {

class MissionPoint;

class FreeMissionPoints : public engine::Component {
  public:
    struct Point {
        engine::Ref<MissionPoint> point;
        engine::Ref<engine::GameObject> levelRoot;
        int mission = 0;
    };
    std::vector<Point> points;

    void onFrame() override;

  private:
    int mPlaced = -1;
};

}  // namespace scenes
