// The seeded random source and the captured debug log.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "engine/core/preference_store.h"
#include "engine/core/random.h"

using namespace engine;

TEST(Random, IntegerRangesExcludeTheTopAndFloatRangesIncludeIt) {
    // The fixed seed makes every run draw the same numbers, so the check that all values turn up
    // cannot fail by chance.
    Random r(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(1, 9);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 9);
        seen.insert(v);
        const float f = r.range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
        ASSERT_LE(glm::length(r.insideUnitSphere()), 1.0f);
    }
    // All of 1 to 8 must have appeared. An empty or reversed range, as in the next two checks,
    // gives back its first argument.
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(3, 1), 3);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const auto x = a.next();
        EXPECT_EQ(x, b.next());
        // One differing draw is enough, since two seeds may still agree now and then.
        differs |= x != c.next();
    }
    EXPECT_TRUE(differs);
}

TEST(Log, KeepsPlainLinesInOrder) {
    Log log;
    log.info("initialized PlayerPrefManager");
    log.warn("QV >> banner failed {}", 3);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1], "QV >> banner failed 3");
    EXPECT_TRUE(log.contains("initialized PlayerPrefManager"));
    // contains matches a whole line, not a part of one.
    EXPECT_FALSE(log.contains("initialized"));
}

TEST(MemoryPreferenceStore, AbsentKeysReadTheDefault) {
    MemoryPreferenceStore s;
    EXPECT_EQ(s.getInt("Coins"), 0);
    EXPECT_EQ(s.getInt("Coins", 5), 5);
    EXPECT_FALSE(s.hasKey("Coins"));
    // The lowest int is written as a subtraction because 2147483648 does not fit an int. It must
    // not be mistaken for an absent key.
    s.setInt("Coins", -2147483647 - 1);
    EXPECT_EQ(s.getInt("Coins", 5), -2147483647 - 1);
    s.deleteKey("Coins");
    EXPECT_FALSE(s.hasKey("Coins"));
}
