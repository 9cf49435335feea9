#pragma once
// `completed`: the finish of the driving mission, on the mission vehicle. A vehicle the hero
// enters counts as the mission's vehicle only when it carries this component. While the
// vehicle stands in the destination zone (a trigger tagged "Completed") it reports success
// to the controller of the current mode, stops the car dead, clears the zone and its marker,
// and a second later asks the vehicle control to let the hero out.

#include "engine/core/component.h"

namespace game::world {

class completed : public engine::Component {
  public:
    void onCreate() override;
    void onTriggerStay(engine::physics::Collider& other) override;
    void getoutVehicle();
};

}  // namespace game::world
