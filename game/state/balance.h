#pragma once
// The one read-add-write step for the balances "Coins", "Gems" and "Diamonds". Every writer
// of those keys goes through it, so a balance never wraps: a sum beyond the 32-bit range is
// held at the largest (or smallest) value and one log line says so.

#include <cstdint>
#include <string_view>

namespace engine {
class Log;
class PreferenceStore;
class World;
}  // namespace engine

namespace game::state {

// Adds amount (which may be negative) to the stored balance under key and returns the value
// written.
std::int32_t addToBalance(engine::PreferenceStore& store, engine::Log& log, std::string_view key,
                          std::int32_t amount);
std::int32_t addToBalance(engine::World& world, std::string_view key, std::int32_t amount);

}  // namespace game::state
