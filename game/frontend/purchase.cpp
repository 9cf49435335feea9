/*
 * Settles a purchase from plain numbers; ownership is tested first, so an owned item reads
 * AlreadyOwned even with a negative price or balance.
 */
#include "game/frontend/purchase.h"

namespace game::frontend {

Purchase buyItem(std::int32_t coins, std::int32_t price, std::int32_t stored, int index) {
    if (stored == index) return {PurchaseOutcome::AlreadyOwned, coins};
    if (stored < index || price < 0 || coins < 0) return {PurchaseOutcome::Refused, coins};
    if (coins < price) return {PurchaseOutcome::NotEnoughCoins, coins};
    return {PurchaseOutcome::Bought, coins - price};
}

}  // namespace game::frontend
