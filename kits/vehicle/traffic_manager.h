#pragma once
// The traffic manager: the single instance that keeps the street population's books. It
// holds the template names that traffic vehicles and walkers are made from, the limits on
// each, and the live counts (the spawner adds 1 per spawn; the distance despawner takes 1
// off per removal). It also knows the player: the player's camera, the object that camera
// follows (the hero, or his vehicle while he drives) and the player object itself.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine::render {
class Camera;
}

namespace kits::vehicle {

class TrafficManager : public engine::Component {
  public:
    // The live manager; empty when none is live.
    inline static engine::Ref<TrafficManager> instance;

    std::vector<std::string> vehicleTemplates;
    std::vector<std::string> walkerTemplates;
    int vehicleLimit = 12;
    int walkerLimit = 20;
    int liveVehicles = 0;
    int liveWalkers = 0;

    engine::Ref<engine::render::Camera> playerCamera;
    engine::Ref<engine::GameObject> cameraTarget;
    engine::Ref<engine::GameObject> player;

    // The player camera, or the main camera when none is set.
    engine::render::Camera* camera() const;
    // The object the player camera follows, or the player when none is set.
    engine::GameObject* followed() const;

    // Takes one off a live count, never below 0.
    void vehicleRemoved();
    void walkerRemoved();

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace kits::vehicle
