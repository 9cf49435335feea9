#pragma once
// DailyRewardBadge: the mark on the main menu's daily reward button that says a reward is
// waiting today. It has the daily reward panel test today's reward as the menu starts,
// before the panel is first opened.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::frontend {

class Check_Daily_Reward;

class DailyRewardBadge : public engine::Component {
  public:
    engine::Ref<engine::GameObject> badge;
    engine::Ref<Check_Daily_Reward> reward;

    void onStart() override;
    void onFrame() override;
};

}  // namespace game::frontend
