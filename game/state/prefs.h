#pragma once
// Every key the game keeps in the preference store, in one place. All values are 32-bit
// signed integers and a read of an absent key gives 0 (kAbsent); a few keys are tested for
// presence instead (hasKey), which their comments say. Keys built from a prefix and a number
// append the number in plain decimal ("CurrentLevel3", "Players0").
//
// Customisation items use one encoding: the key of item k holds the item's price until it is
// owned and k once it is owned, so the item is owned exactly when the stored value equals k.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class PreferenceStore;
}

namespace game::state::prefs {

inline constexpr std::int32_t kAbsent = 0;

// ---- economy ----
inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kGems = "Gems";
inline constexpr std::string_view kDiamonds = "Diamonds";

// ---- mode and career ----
// 1 = the career is being played; anything else means free mode.
inline constexpr std::string_view kCareerMode = "CareerMode";
inline constexpr std::int32_t kCareerModeOn = 1;
inline constexpr std::int32_t kFreeModeOn = 0;
// Career level index chosen to be played, 0..7.
inline constexpr std::string_view kCareerLevel = "CareerLevel";
// Highest unlocked career level index, 0..7.
inline constexpr std::string_view kUnlockLevel = "UnlockLevel";
inline constexpr int kCareerLevelCount = 8;

// ---- free-mode progress ----
// "CurrentLevel" + i: 1 = free-mode mission i completed, 0 = open.
inline constexpr std::string_view kCurrentLevelPrefix = "CurrentLevel";
inline constexpr std::int32_t kMissionOpen = 0;
inline constexpr std::int32_t kMissionCompleted = 1;
inline constexpr std::string_view kLevelsCheck = "levelsCheck";
// Cut-scene missions: 0 not armed, 1 armed and not yet completed, 2 completed.
inline constexpr std::string_view kCutScene0 = "CutScene0";
inline constexpr std::string_view kCutScene1 = "CutScene1";
inline constexpr std::int32_t kCutSceneNotArmed = 0;
inline constexpr std::int32_t kCutSceneArmed = 1;
inline constexpr std::int32_t kCutSceneCompleted = 2;
// Copied into Global_Script::CurrLevelIndex at free-mode start; nothing writes it.
inline constexpr std::string_view kTank1 = "Tank1";

// ---- customisation ----
inline constexpr std::string_view kPlayersPrefix = "Players";
inline constexpr std::string_view kPlayersGlassesPrefix = "PlayersGlasses";
inline constexpr std::string_view kPlayersHatsPrefix = "PlayersHats";
inline constexpr int kOutfitCount = 3;
inline constexpr int kGlassesCount = 6;
inline constexpr int kHatCount = 7;
// 1 once the three ownership families hold their prices.
inline constexpr std::string_view kCheckLocking = "checkLocking";

// ---- settings and device ----
inline constexpr std::string_view kSound = "Sound";
inline constexpr std::int32_t kSoundOn = 1;
inline constexpr std::int32_t kSoundOff = 2;
// Tested for presence: 1 once the device's own resolution is stored.
inline constexpr std::string_view kGotOriginals = "GotOriginals";
inline constexpr std::string_view kOriginalResolutionWidth = "OriginalResolutionWidth";
inline constexpr std::string_view kOriginalResolutionHeight = "OriginalResolutionHeight";
// Tested for presence.
inline constexpr std::string_view kScreenResolutionWidth = "ScreenResolutionWidth";
inline constexpr std::string_view kScreenResolutionHeight = "ScreenResolutionHeight";
inline constexpr std::string_view kScreenResolutionCounter = "ScreenResolutionCounter";

// ---- daily reward (both tested for presence) ----
inline constexpr std::string_view kMyDailyReward = "MyDailyReward";
inline constexpr std::string_view kDayno = "dayno";

// ---- adverts, analytics and first run ----
inline constexpr std::string_view kRewardType = "RewardType";
inline constexpr std::string_view kConsent = "Consent";
inline constexpr std::string_view kConsentValue = "ConsentValue";
inline constexpr std::string_view kClevels = "Clevels";

// A key with a fixed name and what reading it gives on a fresh install.
struct FixedKey {
    std::string_view key;
    std::int32_t absent;
    bool testedForPresence;  // callers ask hasKey before reading it
};
// Every fixed-name key, in the order of the tables above.
std::span<const FixedKey> fixedKeys();

// prefix + index in plain decimal, no separator and no leading zeros.
std::string indexedKey(std::string_view prefix, int index);
std::string currentLevelKey(int mission);
std::string playersKey(int outfit);
std::string playersGlassesKey(int glasses);
std::string playersHatsKey(int hat);

// Ownership of customisation item k of the family with this prefix.
bool isOwned(const engine::PreferenceStore& store, std::string_view prefix, int item);
void markOwned(engine::PreferenceStore& store, std::string_view prefix, int item);

// The mode test every component that runs in both gameplay scenes makes.
bool isCareerMode(const engine::PreferenceStore& store);

}  // namespace game::state::prefs
