// Preference keys: fresh-install reads, key building and the ownership encoding.
#include <gtest/gtest.h>

#include "engine/core/preference_store.h"
#include "game/state/prefs.h"

using namespace game::state;

TEST(FreshInstall, EveryFixedKeyReadsItsAbsentValueAndIsNotPresent) {
    engine::MemoryPreferenceStore store;
    ASSERT_FALSE(prefs::fixedKeys().empty());
    for (const auto& k : prefs::fixedKeys()) {
        SCOPED_TRACE(std::string(k.key));
        // The store is empty, so getInt hands back the fallback it is given. The check therefore
        // holds each key's listed absent value to kAbsent.
        EXPECT_EQ(store.getInt(k.key, prefs::kAbsent), k.absent);
        // Asked after the read on purpose: reading a missing key with a fallback must not create
        // it.
        EXPECT_FALSE(store.hasKey(k.key));
    }
}

TEST(FreshInstall, StartsInFreeModeWithNoCoinsLevelZeroAndEverythingOpen) {
    engine::MemoryPreferenceStore store;
    EXPECT_EQ(store.getInt(prefs::kCoins), 0);
    EXPECT_EQ(store.getInt(prefs::kCareerLevel), 0);
    EXPECT_EQ(store.getInt(prefs::kUnlockLevel), 0);
    // The mode key is missing and reads as 0, and only the value 1 means career.
    EXPECT_FALSE(prefs::isCareerMode(store));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(store.getInt(prefs::currentLevelKey(i)), prefs::kMissionOpen) << i;
    EXPECT_EQ(store.getInt(prefs::kCutScene0), prefs::kCutSceneNotArmed);
    EXPECT_EQ(store.getInt(prefs::kCutScene1), prefs::kCutSceneNotArmed);
    // "Tank1" is never written, so free mode numbers its mission 0.
    EXPECT_EQ(store.getInt(prefs::kTank1), 0);
    // Outfit 0 reads as owned, the others do not until the selection initialises them.
    EXPECT_TRUE(prefs::isOwned(store, prefs::kPlayersPrefix, 0));
    // Ownership means the stored value equals the index. A missing key reads 0, which matches
    // index 0 but not index 1.
    EXPECT_FALSE(prefs::isOwned(store, prefs::kPlayersPrefix, 1));
}

TEST(FreshInstall, FixedKeyNamesAreUnique) {
    const auto keys = prefs::fixedKeys();
    // Starting j at i + 1 compares each pair once and never a key with itself. Two equal names
    // would make two settings overwrite each other.
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            EXPECT_NE(keys[i].key, keys[j].key);
}

// Both strings are ready before the test body runs, because the key builders are called while the
// parameter list is made.
struct KeyCase {
    std::string built;
    std::string expected;
};

class KeyBuilding : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyBuilding, JoinsPrefixAndPlainDecimal) {
    EXPECT_EQ(GetParam().built, GetParam().expected);
}

// Index 10 shows that digits are neither padded nor cut, index 0 that zero is still written, and
// the last case ties the generic builder to a fixed key constant.
INSTANTIATE_TEST_SUITE_P(Keys, KeyBuilding,
                         testing::Values(KeyCase{prefs::currentLevelKey(5), "CurrentLevel5"},
                                         KeyCase{prefs::currentLevelKey(0), "CurrentLevel0"},
                                         KeyCase{prefs::currentLevelKey(10), "CurrentLevel10"},
                                         KeyCase{prefs::playersKey(0), "Players0"},
                                         KeyCase{prefs::playersGlassesKey(5), "PlayersGlasses5"},
                                         KeyCase{prefs::playersHatsKey(6), "PlayersHats6"},
                                         KeyCase{prefs::indexedKey("CutScene", 1),
                                                 std::string(prefs::kCutScene1)}));

TEST(Ownership, AKeyHoldingItsPriceIsNotOwnedAndHoldingItsIndexIs) {
    engine::MemoryPreferenceStore store;
    // 500 stands for a price. It differs from index 1, so the item still counts as unsold.
    store.setInt("Players1", 500);
    EXPECT_FALSE(prefs::isOwned(store, prefs::kPlayersPrefix, 1));
    // Marking overwrites the price with the index, so the price cannot be read back from this key
    // afterwards.
    prefs::markOwned(store, prefs::kPlayersPrefix, 1);
    EXPECT_EQ(store.getInt("Players1"), 1);
    EXPECT_TRUE(prefs::isOwned(store, prefs::kPlayersPrefix, 1));
    // Families are independent: the same index in another family is untouched.
    EXPECT_FALSE(prefs::isOwned(store, prefs::kPlayersHatsPrefix, 1));
}

TEST(Ownership, AnItemPricedAtItsOwnIndexReadsAsOwned) {
    engine::MemoryPreferenceStore store;
    // The encoding has one number for both meanings, so a value of 2 at index 2 is read as owned.
    // A price has to differ from its item's index to be seen as a price.
    store.setInt("PlayersGlasses2", 2);
    EXPECT_TRUE(prefs::isOwned(store, prefs::kPlayersGlassesPrefix, 2));
}

TEST(ModeDispatch, OnlyExactlyOneSelectsTheCareer) {
    engine::MemoryPreferenceStore store;
    // The mode is compared with 1 and not tested for being non-zero, so 2, -1 and 100 select free
    // mode just as 0 does.
    for (int v : {0, 2, -1, 100}) {
        store.setInt(prefs::kCareerMode, v);
        EXPECT_FALSE(prefs::isCareerMode(store)) << v;
    }
    store.setInt(prefs::kCareerMode, 1);
    EXPECT_TRUE(prefs::isCareerMode(store));
}
