/*
 * Holds integer settings in an ordered map that lasts as long as the store object.
 */
#include "engine/core/preference_store.h"

namespace engine {

std::int32_t MemoryPreferenceStore::getInt(std::string_view key, std::int32_t fallback) const {
    // The map's std::less<> compares a string_view with stored keys directly, so no temporary
    // string is built.
    auto it = mValues.find(key);
    return it == mValues.end() ? fallback : it->second;
}

void MemoryPreferenceStore::setInt(std::string_view key, std::int32_t value) {
    mValues.insert_or_assign(std::string(key), value);
}

bool MemoryPreferenceStore::hasKey(std::string_view key) const {
    return mValues.contains(key);
}

void MemoryPreferenceStore::deleteKey(std::string_view key) {
    auto it = mValues.find(key);
    if (it != mValues.end()) mValues.erase(it);
}

void MemoryPreferenceStore::deleteAll() {
    mValues.clear();
}

std::vector<std::pair<std::string, std::int32_t>> MemoryPreferenceStore::entries() const {
    // A snapshot copy in the map's key order; later changes do not affect it.
    return {mValues.begin(), mValues.end()};
}

}  // namespace engine
