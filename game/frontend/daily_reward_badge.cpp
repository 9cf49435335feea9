/*
 * Runs the reward panel's checkreward once at start, then each frame brings the badge's active
 * state in line with the class-wide DailyRewardAvailable flag.
 */
#include "game/frontend/daily_reward_badge.h"

#include "game/frontend/check_daily_reward.h"

namespace game::frontend {

void DailyRewardBadge::onStart() {
    if (Check_Daily_Reward* daily = reward.get()) daily->checkreward();
}

void DailyRewardBadge::onFrame() {
    engine::GameObject* mark = badge.get();
    if (mark && mark->activeSelf() != Check_Daily_Reward::DailyRewardAvailable)
        mark->setActive(Check_Daily_Reward::DailyRewardAvailable);
}

}  // namespace game::frontend
