#pragma once
// DailyRewardData: the day icons of the daily reward panel, one "received" mark per reward
// day, entry d for reward day d counted from 0.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::frontend {

struct DailyRewardData {
    std::vector<engine::Ref<engine::GameObject>> receivedIcon;
};

}  // namespace game::frontend
