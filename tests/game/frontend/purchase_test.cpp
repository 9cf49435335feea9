// Buying an item: coins fall by exactly its price when they cover it, and otherwise nothing
// changes; no case loses or creates coins, up to the 32-bit limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/frontend/purchase.h"

namespace game::frontend {
namespace {

// Runs buyItem over a table of balances, prices and stored values and compares the outcome and the
// coins left with the expected ones. The rows cover purchases, shortfalls, owned items and refused
// input, with both ends of the 32-bit range among them. The single test walks the table, so a new
// case needs only a new row.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct PurchaseCase {
    const char* name;
    std::int32_t coins, price, stored;
    int index;
    PurchaseOutcome outcome;
    std::int32_t coinsAfter;
};

// The two AlreadyOwned rows are those where stored equals index (1 and 1, 0 and 0). Bought leaves
// coins minus price, as in 1500 - 1000 = 500; the other outcomes leave coins as they were. With
// kMax coins and a price of -5, a plain subtraction would overflow, so that row must be refused
// first.
const PurchaseCase kCases[] = {
    {"enough coins", 1500, 1000, 1000, 1, PurchaseOutcome::Bought, 500},
    {"exactly enough", 1000, 1000, 1000, 1, PurchaseOutcome::Bought, 0},
    {"one coin short", 999, 1000, 1000, 1, PurchaseOutcome::NotEnoughCoins, 999},
    {"no coins", 0, 300, 300, 2, PurchaseOutcome::NotEnoughCoins, 0},
    {"already owned is not paid twice", 5000, 1000, 1, 1, PurchaseOutcome::AlreadyOwned, 5000},
    {"the default item", 200, 0, 0, 0, PurchaseOutcome::AlreadyOwned, 200},
    {"priced below its index", 500, 0, 0, 3, PurchaseOutcome::Refused, 500},
    {"the largest balance buys", kMax, 1000, 1000, 1, PurchaseOutcome::Bought, kMax - 1000},
    {"the largest price with the largest balance", kMax, kMax, kMax, 1, PurchaseOutcome::Bought, 0},
    {"the largest price, one coin short", kMax - 1, kMax, kMax, 1, PurchaseOutcome::NotEnoughCoins,
     kMax - 1},
    {"a negative price creates no coins", kMax, -5, 2, 1, PurchaseOutcome::Refused, kMax},
    {"the smallest price", 100, kMin, 2, 1, PurchaseOutcome::Refused, 100},
    {"a negative balance buys nothing, even free", -100, 0, 5, 1, PurchaseOutcome::Refused, -100},
    {"the smallest balance", kMin, 10, 10, 1, PurchaseOutcome::Refused, kMin},
};

TEST(Purchase, CoinsFallByThePriceOnlyWhenTheyCoverIt) {
    for (const PurchaseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Purchase p = buyItem(c.coins, c.price, c.stored, c.index);
        EXPECT_EQ(p.outcome, c.outcome);
        EXPECT_EQ(p.coinsAfter, c.coinsAfter);
        // Reads as "if bought, then not negative"; for the other outcomes the first half is
        // already true, which lets the refused negative balances through.
        EXPECT_TRUE(p.outcome != PurchaseOutcome::Bought || p.coinsAfter >= 0);
    }
}

}  // namespace
}  // namespace game::frontend
