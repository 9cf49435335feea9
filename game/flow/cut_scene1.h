#pragma once
// CutScene1: a timed target shot. Each time it is enabled the main camera follows `target`
// for 3 s of game time with the gameplay HUD hidden; then the orbit camera, the hero and the
// HUD come back. In the driving mission the mission vehicle can be driven only once the shot
// has ended. A shot with nothing to show says so in the log and gives control back at once.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::flow {

class CutScene1 : public engine::Component {
  public:
    static constexpr float kShotSeconds = 3;

    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> mainCamera;
    int levelindex = 0;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    void disableScene();

  private:
    bool drivingMission() const;
    void holdMissionVehicle(bool drivable);
};

}  // namespace game::flow
