#pragma once
// Game_Controller: the free-mode controller. This header holds its registered instance, the
// pause, fail and completed flags that the commercial break watches, and its award panel;
// the controller's behaviour comes with the free-mode controller.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/flow/mission_controller.h"

namespace game::flow {

class Game_Controller : public MissionController {
  public:
    // The controller of the loaded free-mode scene; empty when none is live.
    inline static engine::Ref<Game_Controller> instance;
    inline static bool pauseCheck = false;
    inline static bool failCheck = false;
    // Succeeded and not yet continued.
    inline static bool completedCheck = false;

    // Shown when a rewarded video has paid out during free mode.
    engine::Ref<engine::GameObject> dialogawardPanel;
};

}  // namespace game::flow
