/*
 * Decides once per check whether today's reward may be claimed, then pays it and records the
 * claim. The last claim is kept both as a day of the year and as a full date; a readable date
 * decides, and the day number serves when there is none. The claim count is separate and selects
 * the coins and the icons. availabilityTest must run before ClaimReward, which uses the flag and
 * the day it left behind.
 */
#include "game/frontend/check_daily_reward.h"

#include <algorithm>
#include <limits>

#include "engine/core/world.h"
#include "game/frontend/main_menu_script.h"
#include "game/state/prefs.h"

namespace game::frontend {

namespace prefs = state::prefs;

// Counts past the end of the table keep paying its last entry, and negative ones pay the first.
int dailyRewardCoins(int rewardDay) {
    const int last = static_cast<int>(kDailyRewardCoins.size()) - 1;
    return kDailyRewardCoins[static_cast<std::size_t>(std::clamp(rewardDay, 0, last))];
}

// 5 March 2024 becomes 20240305. With the year leading, comparing two encoded numbers compares the
// dates.
std::int32_t encodeClaimDate(const engine::CalendarDate& date) {
    return date.year * 10000 + date.month * 100 + date.day;
}

std::optional<engine::CalendarDate> decodeClaimDate(std::int32_t value) {
    if (value <= 0) return std::nullopt;
    // Undoes the packing: 20240305 gives 2024, then 202403 % 100 = 3, then 5. Going through the
    // parser leaves it to judge whether the parts form a date.
    const engine::CalendarDate date{value / 10000, value / 100 % 100, value % 100};
    return engine::parseCalendarDate(date.text());
}

namespace {

bool before(const engine::CalendarDate& a, const engine::CalendarDate& b) {
    return encodeClaimDate(a) < encodeClaimDate(b);
}

// Day of the year of the day before `date`: 31 December of the year before on 1 January.
int dayBefore(const engine::CalendarDate& date) {
    // On 1 January the answer depends on the previous year: 366 after 2024, 365 after 2023.
    const int day = date.dayOfYear();
    return day > 1 ? day - 1 : engine::CalendarDate{date.year - 1, 12, 31}.dayOfYear();
}

}  // namespace

void Check_Daily_Reward::onCreate() {
    availabilityTest();
}

void Check_Daily_Reward::checkreward() {
    availabilityTest();
}

void Check_Daily_Reward::availabilityTest() {
    auto& store = world().prefs();
    auto& log = world().log();
    // Kept in a member so that a claim is recorded against the day that was tested, even if
    // midnight passes before the button is pressed.
    mToday = world().device().today();
    CurrentDayNo = mToday.dayOfYear();
    const bool dated = store.hasKey(kMyDailyRewardDate);
    const auto last = dated ? decodeClaimDate(store.getInt(kMyDailyRewardDate)) : std::nullopt;
    if (dated && !last)
        log.info("Daily reward: stored claim date {} is not a date",
                 store.getInt(kMyDailyRewardDate));
    if (!store.hasKey(prefs::kMyDailyReward)) {
        // First run: a reward is waiting.
        OldDayNo = dayBefore(mToday);
        // Storing yesterday keeps the reward waiting if the game closes unclaimed: the next check
        // finds a day that differs from today.
        store.setInt(prefs::kMyDailyReward, OldDayNo);
        // A readable date outranks the missing day number, so that case falls through to the date
        // comparison.
        if (!last) {
            DailyRewardAvailable = true;
            return;
        }
    } else {
        OldDayNo = store.getInt(prefs::kMyDailyReward);
        if (OldDayNo < 1 || OldDayNo > 366)
            log.info("Daily reward: stored day {} is not a day of the year", OldDayNo);
        if (!last) {
            // With only a day number to go by, any difference counts as a new day, whether earlier
            // or later.
            DailyRewardAvailable = OldDayNo != CurrentDayNo;
            return;
        }
    }
    if (before(mToday, *last)) {
        // The clock went back: no second claim for a day already paid, and the next new day
        // pays again, however far back it went.
        log.info("Daily reward: the clock reads {}, before the last claim on {}", mToday.text(),
                 last->text());
        // With a last claim on 10 March and a clock reading 5 March, the record moves to 5 March
        // and a reward is due again on the 6th.
        store.setInt(kMyDailyRewardDate, encodeClaimDate(mToday));
        DailyRewardAvailable = false;
        return;
    }
    // The comparison is strict, so a second check on the day of the claim finds nothing to
    // collect.
    DailyRewardAvailable = before(*last, mToday);
}

void Check_Daily_Reward::onStart() {
    if (!world().prefs().hasKey(prefs::kDayno)) world().prefs().setInt(prefs::kDayno, 0);
    readRewardDay();
    showIcons();
}

void Check_Daily_Reward::onEnable() {
    if (engine::GameObject* back = BackButton.get()) back->setActive(true);
    readRewardDay();
    showIcons();
}

void Check_Daily_Reward::onDisable() {
    if (engine::GameObject* back = BackButton.get()) back->setActive(false);
}

void Check_Daily_Reward::readRewardDay() {
    const int stored = world().prefs().getInt(prefs::kDayno);
    if (stored < 0) {
        world().log().info("Daily reward: stored claim count {} is negative; counting from 0",
                           stored);
        // Only the working copy is corrected. ClaimReward converts it to an unsigned index, where
        // a negative count would turn into a huge one.
        RewardDayNo = 0;
        return;
    }
    RewardDayNo = stored;
}

// A count of 3 lights icons 0, 1 and 2 and turns the rest off.
void Check_Daily_Reward::showIcons() {
    auto& icons = DayWiseData.receivedIcon;
    for (std::size_t i = 0; i < icons.size(); ++i)
        if (engine::GameObject* icon = icons[i].get())
            icon->setActive(static_cast<long long>(i) < RewardDayNo);
}

void Check_Daily_Reward::ClaimReward() {
    if (!DailyRewardAvailable) {
        if (engine::GameObject* m = messaege.get()) m->setActive(true);
        return;
    }
    // Cleared before paying, so a second press gets the message instead of more coins.
    DailyRewardAvailable = false;
    auto& icons = DayWiseData.receivedIcon;
    if (!icons.empty()) {
        // Once the count passes the icons, the last one is used: count 9 with 7 icons gives index
        // 6. The empty check above keeps size() - 1 from wrapping round.
        const auto day = std::min(static_cast<std::size_t>(RewardDayNo), icons.size() - 1);
        if (engine::GameObject* icon = icons[day].get()) icon->setActive(true);
    }
    auto& store = world().prefs();
    store.setInt(prefs::kMyDailyReward, CurrentDayNo);
    store.setInt(kMyDailyRewardDate, encodeClaimDate(mToday));
    // The count stops at the largest int instead of overflowing. RewardDayNo itself keeps the old
    // value, so the payment below uses the count before this claim and a first claim pays entry 0.
    const int next = RewardDayNo < std::numeric_limits<int>::max() ? RewardDayNo + 1 : RewardDayNo;
    store.setInt(prefs::kDayno, next);
    if (MainMenu_Script* menu = MainMenu_Script::instance.get())
        menu->dailyRewardAddCoins(dailyRewardCoins(RewardDayNo));
}

void Check_Daily_Reward::messeageFunction() {
    if (engine::GameObject* m = messaege.get()) m->setActive(false);
}

}  // namespace game::frontend
