/*
 * Adds to a stored balance in 64 bits, clamps the sum to the 32-bit range and writes it back; the
 * World overload only supplies that world's store and log.
 */
#include "game/state/balance.h"

#include <limits>

#include "engine/core/world.h"

namespace game::state {

std::int32_t addToBalance(engine::PreferenceStore& store, engine::Log& log, std::string_view key,
                          std::int32_t amount) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    const std::int32_t before = store.getInt(key, 0);
    // Widening one operand first keeps the addition exact: 2147483647 + 1 gives 2147483648 here
    // and is then held at 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(before) + amount;
    std::int64_t held = sum;
    if (sum > kMax) held = kMax;
    if (sum < kMin) held = kMin;
    if (held != sum)
        log.warn("Balance {} held at {}: {} + {} is out of range", key, held, before, amount);
    const auto value = static_cast<std::int32_t>(held);
    store.setInt(key, value);
    return value;
}

std::int32_t addToBalance(engine::World& world, std::string_view key, std::int32_t amount) {
    return addToBalance(world.prefs(), world.log(), key, amount);
}

}  // namespace game::state
