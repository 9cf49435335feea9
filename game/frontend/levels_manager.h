#pragma once
// LevelsManager: the mode and level selection screen. This header holds its registered
// instance and the reward panel the ads manager reaches; the screen's behaviour comes with
// the level selection screen.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::frontend {

class LevelsManager : public engine::Component {
  public:
    // The level selection of the loaded scene; empty when none is live.
    inline static engine::Ref<LevelsManager> instance;

    // Shown when a rewarded video has paid out while the selection is live.
    engine::Ref<engine::GameObject> RewardSuccessPanel;
};

}  // namespace game::frontend
