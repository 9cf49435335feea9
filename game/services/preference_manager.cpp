/*
 * Stores the pending reward kind as its enum number and casts it back unchecked, so renumbering
 * RewardType would change the meaning of values already saved.
 */
#include "game/services/preference_manager.h"

#include "engine/core/preference_store.h"
#include "game/state/prefs.h"

namespace game::services {

void PreferenceManager::SetRewardStatus(engine::PreferenceStore& store, RewardType reward) {
    store.setInt(state::prefs::kRewardType, static_cast<int>(reward));
}

RewardType PreferenceManager::GetRewardStatus(const engine::PreferenceStore& store) {
    return static_cast<RewardType>(
        store.getInt(state::prefs::kRewardType, static_cast<int>(RewardType::STORE_COINS)));
}

}  // namespace game::services
