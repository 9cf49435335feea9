#pragma once
// PreferenceManager: the kind of the rewarded video being shown, kept in the preference
// "RewardType" from the request until the reward is granted.

#include "game/services/reward_type.h"

namespace engine {
class PreferenceStore;
}

namespace game::services {

class PreferenceManager {
  public:
    PreferenceManager() = delete;

    static void SetRewardStatus(engine::PreferenceStore& store, RewardType reward);
    // STORE_COINS when the key is absent. A stored value outside the four kinds is given
    // back as it is; the reward handler grants nothing for it.
    static RewardType GetRewardStatus(const engine::PreferenceStore& store);
};

}  // namespace game::services
