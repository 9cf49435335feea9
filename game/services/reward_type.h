#pragma once
// The kinds of reward a rewarded video pays out, stored under "RewardType" while the video
// runs.

namespace game::services {

enum class RewardType : int {
    STORE_COINS = 0,
    UNLOCK_SKINS = 1,
    UNLOCK_MASK = 2,
    REVIVE = 3,
};

}  // namespace game::services
