#pragma once
// The shop's rule for buying one item with coins. An item is owned when the value stored
// under its key equals its index; unowned items hold their price there. The balance never
// goes negative and a purchase never creates coins: a negative price or balance (a damaged
// store) refuses it, and a price the balance does not cover is refused as not enough.

#include <cstdint>

namespace game::frontend {

enum class PurchaseOutcome {
    Bought,
    NotEnoughCoins,
    AlreadyOwned,
    // The item's price or the balance is unusable (negative), or the item is priced below
    // its own index and so can never be bought.
    Refused,
};

struct Purchase {
    PurchaseOutcome outcome;
    std::int32_t coinsAfter;  // the balance to keep; unchanged unless bought
};

Purchase buyItem(std::int32_t coins, std::int32_t price, std::int32_t stored, int index);

}  // namespace game::frontend
