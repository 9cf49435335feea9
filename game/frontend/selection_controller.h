#pragma once
// SelectionController: the character customisation screen. This header holds the chosen
// item indexes that the gameplay controllers read, its registered instance and its award
// panel; the screen's behaviour comes with the character customisation screen.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::frontend {

class SelectionController : public engine::Component {
  public:
    // The selection of the loaded scene; empty when none is live.
    inline static engine::Ref<SelectionController> instance;
    // Indexes of the chosen outfit, glasses and hat (despite the names). Not persisted.
    inline static int checkPlayerSkinCost = 0;
    inline static int checkPlayerGlassesCost = 0;
    inline static int checkPlayerHatCost = 0;
    // Select was pressed: re-dress the model at the next selection start.
    inline static bool selectedCheck = false;

    // Shown when the outfit video has paid out.
    engine::Ref<engine::GameObject> dialogawardPanel;
};

}  // namespace game::frontend
