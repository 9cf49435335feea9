#pragma once
// electricShock: the power box of the accident. Whoever named "shockChar" comes into its
// volume is struck down on the spot; the crash car ("ShockCar") coming into it turns the cut
// scene's camera to the crash, opens the car 3 s later and, 20 s after that, hands over to
// the phone call of the cut scene that is live.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::world {

class electricShock : public engine::Component {
  public:
    engine::Ref<engine::GameObject> shocked;

    void onCreate() override;
    void onTriggerEnter(engine::physics::Collider& other) override;

    void openDoor();
    void attendCall();
    void disableCam();
};

}  // namespace game::world
