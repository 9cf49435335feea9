#pragma once
// Check_Daily_Reward: the daily reward panel of the main menu scene. One claim per calendar
// day; the claim pays the amount of the reward day the count of claims has reached, over a
// row of seven days, and marks that day's icon. Coins reach the player through the main
// menu's dailyRewardAddCoins.
//
// After the seventh claim the row holds: every later claim pays the last day's amount and
// keeps the last icon marked. Beside the day of the year of the last claim ("MyDailyReward")
// the panel keeps its whole date, so the same day of the year a year later pays again and a
// clock set back to before the last claim pays nothing until a new day comes.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/calendar_date.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/frontend/daily_reward_data.h"

namespace engine::ui {
class Text;
}

namespace game::frontend {

// The date of the last claim as yyyymmdd.
inline constexpr std::string_view kMyDailyRewardDate = "MyDailyRewardDate";

inline constexpr std::array<int, 7> kDailyRewardCoins{500, 700, 1000, 1200, 1500, 1700, 2000};

// The amount a claim pays on this reward day; past the row, the last day's amount.
int dailyRewardCoins(int rewardDay);

std::int32_t encodeClaimDate(const engine::CalendarDate& date);
std::optional<engine::CalendarDate> decodeClaimDate(std::int32_t value);

class Check_Daily_Reward : public engine::Component {
  public:
    inline static int RewardDayNo = 0;
    inline static bool DailyRewardAvailable = true;
    inline static int CurrentDayNo = 0;

    engine::Ref<engine::GameObject> messaege;
    int OldDayNo = 0;
    DailyRewardData DayWiseData;
    engine::Ref<engine::GameObject> BackButton;
    engine::Ref<engine::GameObject> claimbtn;

    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

    void ClaimReward();
    void messeageFunction();
    void checkreward();

  private:
    void availabilityTest();
    void readRewardDay();
    void showIcons();

    engine::CalendarDate mToday;
};

}  // namespace game::frontend
