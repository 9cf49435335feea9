// The daily reward: one claim per calendar day, paying the reward day the count of claims has
// reached and holding the last day's amount after the seventh; bad stored values and a clock
// that goes back give a sound state, and no day is paid twice.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/frontend/check_daily_reward.h"
#include "game/frontend/main_menu_script.h"

namespace game::frontend {
namespace {

using namespace engine;

// Plays visits to the daily reward panel on chosen dates and checks the coins paid, the message,
// the icons and the stored keys. The preferences live in the world and last through a test, while
// open() replaces the menu and the panel for each visit, so what carries over from day to day is
// the stored state. A test sets the date and any stored values first, then opens the panel, then
// claims.
constexpr double kFrame = 1.0 / 60.0;

// One visit to the menu on a date: the panel is built anew, as a scene load builds it, and
// the claim button is pressed.
struct Visit {
    const char* date;
    int paid;  // 0: the claim is refused with the message
};

// An empty optional leaves its key unset, as on a first run, which differs from a stored 0.
// finalDayno is the count of claims after the last visit.
struct RewardCase {
    const char* name;
    std::optional<int> storedDayno;
    std::optional<int> storedDay;  // "MyDailyReward"
    std::vector<Visit> visits;
    int finalDayno;
};

// Tests written with TEST_F share this fixture but have no parameter, so they must not call
// GetParam.
class DailyReward : public ::testing::TestWithParam<RewardCase> {
  protected:
    // These three are static and would otherwise keep their values from the test before.
    void SetUp() override {
        Check_Daily_Reward::RewardDayNo = 0;
        Check_Daily_Reward::DailyRewardAvailable = true;
        Check_Daily_Reward::CurrentDayNo = 0;
    }

    // Builds the menu and the panel with its seven icons; returns the panel.
    Check_Daily_Reward& open() {
        // The old menu and panel go first, and a frame passes before new ones are made. A
        // reference returned by an earlier open() must not be used after this.
        if (mMenu) world.destroy(*mMenu);
        if (mPanel) world.destroy(*mPanel);
        world.frame(kFrame);
        mMenu = &world.createObject("menu");
        mMenu->addComponent<MainMenu_Script>();
        mPanel = &world.createObject("panel");
        // The panel stays inactive until its message and seven icons are in place, then is
        // switched on and given a frame to read the stored state.
        mPanel->setActive(false);
        auto& daily = mPanel->addComponent<Check_Daily_Reward>();
        GameObject& message = world.createObject("message");
        message.setActive(false);
        daily.messaege = message;
        icons.clear();
        for (int d = 0; d < 7; ++d) {
            GameObject& icon = world.createObject("icon" + std::to_string(d), &mPanel->transform());
            icon.setActive(false);
            icons.push_back(&icon);
            daily.DayWiseData.receivedIcon.emplace_back(icon);
        }
        mPanel->setActive(true);
        world.frame(kFrame);
        return daily;
    }

    World world;
    std::vector<GameObject*> icons;

  private:
    GameObject* mMenu = nullptr;
    GameObject* mPanel = nullptr;
};

// The coins are compared with the sum before the visit, because they add up over the visits. The
// menu's static total must match the stored one after a refused claim too.
TEST_P(DailyReward, PaysOncePerNewDayByTheCountOfClaims) {
    const RewardCase& c = GetParam();
    if (c.storedDayno) world.prefs().setInt("dayno", *c.storedDayno);
    if (c.storedDay) world.prefs().setInt("MyDailyReward", *c.storedDay);
    for (const Visit& v : c.visits) {
        SCOPED_TRACE(v.date);
        world.device().setToday(parseCalendarDate(v.date));
        Check_Daily_Reward& daily = open();
        const int before = world.prefs().getInt("Coins");
        daily.ClaimReward();
        EXPECT_EQ(world.prefs().getInt("Coins") - before, v.paid);
        EXPECT_EQ(daily.messaege->activeSelf(), v.paid == 0);
        // A second press the same day never pays.
        daily.ClaimReward();
        EXPECT_EQ(world.prefs().getInt("Coins") - before, v.paid);
        EXPECT_EQ(MainMenu_Script::coinsMainMenu, world.prefs().getInt("Coins"));
    }
    EXPECT_EQ(world.prefs().getInt("dayno"), c.finalDayno);
}

// The count before the claim picks the amount: 0 pays 500, 1 pays 700, 2 pays 1000, and 6 or more
// pays 2000. A count of -4 is taken as 0. March 1 is day 60 in both 2026 and 2027, so the year has
// to matter for the second claim to pay; a stored 60 with no date counts as claimed today. After
// the clock goes back from May 10 to May 8 nothing is paid until May 9.
INSTANTIATE_TEST_SUITE_P(
    Claims, DailyReward,
    ::testing::Values(
        RewardCase{"FirstRunThenTheSameDay", {}, {}, {{"2026-03-01", 500}, {"2026-03-01", 0}}, 1},
        RewardCase{"ThreeDaysOverAMonth",
                   {},
                   {},
                   {{"2026-03-01", 500}, {"2026-03-02", 700}, {"2026-04-03", 1000}},
                   3},
        RewardCase{
            "LastDayOfTheYearThenTheFirst", {}, {}, {{"2026-12-31", 500}, {"2027-01-01", 700}}, 2},
        RewardCase{
            "TheSameDayOfTheYearAYearLater", {}, {}, {{"2026-03-01", 500}, {"2027-03-01", 700}}, 2},
        RewardCase{"SeventhDay", 6, 10, {{"2026-03-01", 2000}}, 7},
        RewardCase{"PastTheSeventhDayHoldsTheLastAmount",
                   7,
                   10,
                   {{"2026-03-01", 2000}, {"2026-03-02", 2000}},
                   9},
        RewardCase{"ClockSetBackPaysNothingUntilANewDay",
                   {},
                   {},
                   {{"2026-05-10", 500}, {"2026-05-08", 0}, {"2026-05-08", 0}, {"2026-05-09", 700}},
                   2},
        RewardCase{"NegativeCountStartsTheRowAgain", -4, 10, {{"2026-03-01", 500}}, 1},
        RewardCase{"StoredDayOutOfTheYearStillPays", 2, 400, {{"2026-03-01", 1000}}, 3},
        RewardCase{
            "StoredDayIsTodayWithoutItsDate", 0, 60, {{"2026-03-01", 0}, {"2026-03-02", 500}}, 1}),
    [](const auto& param) { return std::string(param.param.name); });

// Storing yesterday makes today count as a new day. March 1 2026 is day 60 and gives 59; January 1
// goes back to the last day of the year before, 365 for 2025 and 366 for the leap year 2024.
TEST_F(DailyReward, FirstRunStoresYesterdayAndMarksNoIcon) {
    for (const auto& [date, yesterday] : {std::pair{"2026-03-01", 59}, std::pair{"2026-01-01", 365},
                                          std::pair{"2025-01-01", 366}}) {
        SCOPED_TRACE(date);
        // All three keys are removed so that each date is a first run again.
        world.prefs().deleteKey("MyDailyReward");
        world.prefs().deleteKey("MyDailyRewardDate");
        world.prefs().deleteKey("dayno");
        world.device().setToday(parseCalendarDate(date));
        open();
        EXPECT_EQ(world.prefs().getInt("MyDailyReward"), yesterday);
        EXPECT_TRUE(world.prefs().hasKey("dayno"));
        EXPECT_TRUE(Check_Daily_Reward::DailyRewardAvailable);
        for (GameObject* icon : icons)
            EXPECT_FALSE(icon->activeSelf());
    }
}

// With 3 claims stored, icons 0 to 2 are on and the next claim lights icon 3. With 12 there is no
// icon for the thirteenth claim: the seven stay lit and only the count moves on.
TEST_F(DailyReward, IconsShowTheDaysReceivedAndTheLastStaysMarked) {
    world.device().setToday(parseCalendarDate("2026-03-01"));
    world.prefs().setInt("dayno", 3);
    Check_Daily_Reward& daily = open();
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(icons[static_cast<std::size_t>(d)]->activeSelf(), d < 3) << d;
    daily.ClaimReward();
    EXPECT_TRUE(icons[3]->activeSelf());

    world.prefs().setInt("dayno", 12);
    // A new date is needed here, since the claim above used up March 1.
    world.device().setToday(parseCalendarDate("2026-03-02"));
    open().ClaimReward();
    for (GameObject* icon : icons)
        EXPECT_TRUE(icon->activeSelf());
    EXPECT_EQ(world.prefs().getInt("dayno"), 13);
}

// The menu is destroyed after the panel has opened and before the claim. The count and the day,
// 60, are still stored, so that day is spent although no coins were added.
TEST_F(DailyReward, WithoutAMenuTheClaimIsRecordedButPaysNothing) {
    world.device().setToday(parseCalendarDate("2026-03-01"));
    Check_Daily_Reward& daily = open();
    world.destroy(*world.find("menu"));
    world.frame(kFrame);
    daily.ClaimReward();
    EXPECT_EQ(world.prefs().getInt("Coins"), 0);
    EXPECT_EQ(world.prefs().getInt("dayno"), 1);
    EXPECT_EQ(world.prefs().getInt("MyDailyReward"), 60);
}

}  // namespace
}  // namespace game::frontend
