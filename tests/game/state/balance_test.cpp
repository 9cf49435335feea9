// Balance changes: read-add-write, held at the 32-bit limits with one log line.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/world.h"
#include "game/state/balance.h"
#include "game/state/player_pref_manager.h"
#include "game/state/prefs.h"

using namespace game::state;

namespace {
// Runs addToBalance over sums inside and beyond the 32-bit range and compares the returned
// balance, the stored one and the number of new log lines. The PlayerPrefManager test then expects
// the same holding and the same log line from its reward and set methods.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct BalanceCase {
    const char* name;
    // When false the key is never written, and start plays no part.
    bool present;
    std::int32_t start;
    std::int32_t amount;
    std::int32_t expected;
    // True only when the sum leaves the range; landing exactly on a limit is not a hold.
    bool clamped;
};

class BalanceChange : public testing::TestWithParam<BalanceCase> {};
}  // namespace

TEST_P(BalanceChange, AddsOrHoldsAtTheLimit) {
    const auto& c = GetParam();
    engine::World world;
    if (c.present) world.prefs().setInt(prefs::kCoins, c.start);
    // Only the difference counts, so lines logged earlier do not matter.
    const auto before = world.log().lines().size();
    EXPECT_EQ(addToBalance(world, prefs::kCoins, c.amount), c.expected);
    EXPECT_EQ(world.prefs().getInt(prefs::kCoins), c.expected);
    EXPECT_EQ(world.log().lines().size() - before, c.clamped ? 1u : 0u);
}

// to_exactly_max ends on 2147483647 without a log line, while beyond_max would be 400 over and
// below_min 5 under. largest_amounts adds up to 4294967294, which a 32-bit sum cannot hold, so the
// range has to be checked without overflowing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceChange,
    testing::Values(BalanceCase{"absent_plus_reward", false, 0, 500, 500, false},
                    BalanceCase{"purchase", true, 1200, -500, 700, false},
                    BalanceCase{"to_exactly_max", true, kMax - 500, 500, kMax, false},
                    BalanceCase{"beyond_max", true, kMax - 100, 500, kMax, true},
                    BalanceCase{"at_max_plus_one", true, kMax, 1, kMax, true},
                    BalanceCase{"below_min", true, kMin + 5, -10, kMin, true},
                    BalanceCase{"largest_amounts", true, kMax, kMax, kMax, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(BalanceChange, TheHoldLineNamesKeyLimitAndSum) {
    engine::World world;
    world.prefs().setInt(prefs::kGems, kMax - 1);
    addToBalance(world, prefs::kGems, 2000);
    EXPECT_TRUE(
        world.log().contains("Balance Gems held at 2147483647: 2147483646 + 2000 is out "
                             "of range"));
}

TEST(PlayerPrefManagerBalances, RewardAddsEachBalanceAndHoldsAtTheLimit) {
    engine::World world;
    auto& m = world.createObject("Prefs").addComponent<PlayerPrefManager>();
    // This is 2147483637, so the 20 added below passes the limit by 10. Coins and gems in the same
    // reward must still be added in full.
    world.prefs().setInt(prefs::kDiamonds, kMax - 10);
    m.SetGameReward(100, 20, 3);
    EXPECT_EQ(m.GetGameCoins(), 100);
    EXPECT_EQ(m.GetGameDiamonds(), kMax);
    EXPECT_EQ(m.GetGameGems(), 3);
    // Despite their names these calls add to the balance: 100 - 40 = 60 coins and 3 + 7 = 10 gems.
    m.SetGameCoins(-40);
    m.SetGameGems(7);
    EXPECT_EQ(world.prefs().getInt("Coins"), 60);
    EXPECT_EQ(world.prefs().getInt("Gems"), 10);
    EXPECT_TRUE(
        world.log().contains("Balance Diamonds held at 2147483647: 2147483637 + 20 is out "
                             "of range"));
}
