/*
 * Builds the names of numbered preference keys and reads or writes ownership and game mode through
 * them. The family helpers, isOwned and markOwned all use indexedKey, so what one writes another
 * finds under the same name. No state is kept here; the caller passes the store.
 */
#include "game/state/prefs.h"

#include <array>

#include "engine/core/preference_store.h"

namespace game::state::prefs {

namespace {
// The size is written out: a further row without a larger number does not compile, while a larger
// number without a row leaves an entry with an empty key.
constexpr std::array<FixedKey, 24> kFixed{{
    {kCoins, kAbsent, false},
    {kGems, kAbsent, false},
    {kDiamonds, kAbsent, false},
    {kCareerMode, kFreeModeOn, false},
    {kCareerLevel, kAbsent, false},
    {kUnlockLevel, kAbsent, false},
    {kLevelsCheck, kAbsent, false},
    {kCutScene0, kCutSceneNotArmed, false},
    {kCutScene1, kCutSceneNotArmed, false},
    {kTank1, kAbsent, false},
    {kCheckLocking, kAbsent, false},
    {kSound, kAbsent, false},
    {kGotOriginals, kAbsent, true},
    {kOriginalResolutionWidth, kAbsent, false},
    {kOriginalResolutionHeight, kAbsent, false},
    {kScreenResolutionWidth, kAbsent, true},
    {kScreenResolutionHeight, kAbsent, true},
    {kScreenResolutionCounter, kAbsent, true},
    {kMyDailyReward, kAbsent, true},
    {kDayno, kAbsent, true},
    {kRewardType, kAbsent, false},
    {kConsent, kAbsent, false},
    {kConsentValue, kAbsent, false},
    {kClevels, kAbsent, false},
}};
}  // namespace

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const FixedKey> fixedKeys() {
    return kFixed;
}

std::string indexedKey(std::string_view prefix, int index) {
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}

std::string currentLevelKey(int mission) {
    return indexedKey(kCurrentLevelPrefix, mission);
}
std::string playersKey(int outfit) {
    return indexedKey(kPlayersPrefix, outfit);
}
std::string playersGlassesKey(int glasses) {
    return indexedKey(kPlayersGlassesPrefix, glasses);
}
std::string playersHatsKey(int hat) {
    return indexedKey(kPlayersHatsPrefix, hat);
}

// Item 0 counts as owned while its key is absent, because the read gives 0; any other item needs
// its own number stored.
bool isOwned(const engine::PreferenceStore& store, std::string_view prefix, int item) {
    return store.getInt(indexedKey(prefix, item), kAbsent) == item;
}

void markOwned(engine::PreferenceStore& store, std::string_view prefix, int item) {
    store.setInt(indexedKey(prefix, item), item);
}

bool isCareerMode(const engine::PreferenceStore& store) {
    return store.getInt(kCareerMode, kAbsent) == kCareerModeOn;
}

}  // namespace game::state::prefs
