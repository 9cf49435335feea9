// The free-mode progress rules on the preference store: which completion writes which key,
// which cut-scene mission opens next, the reopening, and damaged stored values.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/core/preference_store.h"
#include "game/flow/free_mode_progress.h"

using game::flow::freemode::Progress;

namespace {

using Keys = std::map<std::string, int>;

// A preference store filled with the given keys, and a progress object working on it. Both are
// public so a test can compare what progress reports with what is stored.
struct Store {
    explicit Store(const Keys& keys) {
        for (const auto& [k, v] : keys)
            prefs.setInt(k, v);
    }
    engine::MemoryPreferenceStore prefs;
    engine::Log log;
    // Members are built in the order they are declared, so prefs and log must stay above this one.
    Progress progress{prefs, log};
};

// The last index is included: 5 gives the six keys CurrentLevel0 to CurrentLevel5.
Keys allDoneUpTo(int last) {
    Keys keys;
    for (int i = 0; i <= last; ++i)
        keys["CurrentLevel" + std::to_string(i)] = 1;
    return keys;
}

// A pending of -1 means that no cut-scene mission opens. A 0 in after is also met by a key that
// was not written, since an absent key reads as 0.
struct NextCase {
    const char* name;
    Keys before;
    int played;
    Keys after;  // keys that must hold these values afterwards
    int pending;
    bool reopened;
};

class NextRule : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextRule, WritesTheKeysAndOpensTheNextMission) {
    const NextCase& c = GetParam();
    Store s(c.before);
    // With eight missions the valid ones are 0 to 7, which makes the 12 of the last case one that
    // does not exist.
    const auto r = s.progress.next(c.played, 8);
    for (const auto& [key, value] : c.after)
        EXPECT_EQ(s.prefs.getInt(key), value) << key;
    EXPECT_EQ(r.pending, c.pending);
    EXPECT_EQ(r.reopened, c.reopened);
    // The returned count must match the stored one, also after a reopening, where both are 0.
    EXPECT_EQ(r.levelsCheck, s.prefs.getInt("levelsCheck"));
}

// The expected levelsCheck values grow by the number of missions done, counting the new one: the
// first gives 0 + 1 = 1, the second 1 + 2 = 3, the third 3 + 3 = 6. With 0 to 5 and 7 done it is
// 15 + 7 = 22.
INSTANTIATE_TEST_SUITE_P(
    Progress, NextRule,
    ::testing::Values(
        NextCase{"FirstCompletionOpensTheAccident",
                 {},
                 2,
                 {{"CurrentLevel2", 1}, {"levelsCheck", 1}, {"CutScene0", 1}, {"CutScene1", 0}},
                 6,
                 false},
        NextCase{"AccidentDoneOpensThePhoneCall",
                 {{"CurrentLevel2", 1}, {"levelsCheck", 1}, {"CutScene0", 1}},
                 6,
                 {{"CurrentLevel6", 1}, {"levelsCheck", 3}, {"CutScene0", 2}, {"CutScene1", 1}},
                 7,
                 false},
        NextCase{"PhoneCallDoneOpensNothing",
                 {{"CurrentLevel2", 1},
                  {"CurrentLevel6", 1},
                  {"levelsCheck", 3},
                  {"CutScene0", 2},
                  {"CutScene1", 1}},
                 7,
                 {{"CurrentLevel7", 1}, {"levelsCheck", 6}, {"CutScene0", 2}, {"CutScene1", 2}},
                 -1,
                 false},
        NextCase{"LastOfZeroToSixReopensAll",
                 [] {
                     // Mission 6 is the gap that the play fills. Mission 7 is stored as done too,
                     // to show that the reopening clears it although it does not count towards the
                     // set.
                     Keys k = allDoneUpTo(5);
                     k["CurrentLevel7"] = 1;
                     k["levelsCheck"] = 21;
                     k["CutScene0"] = 2;
                     k["CutScene1"] = 2;
                     return k;
                 }(),
                 6,
                 {{"CurrentLevel0", 0},
                  {"CurrentLevel6", 0},
                  {"CurrentLevel7", 0},
                  {"levelsCheck", 0},
                  {"CutScene0", 2},
                  {"CutScene1", 2}},
                 -1,
                 true},
        NextCase{"SevenWithoutSixDoesNotReopen",
                 [] {
                     // Seven missions end up done here, but 6 is not among them, so nothing is
                     // reopened. CutScene0 is still 0 and no accident opens either: a 0 there is
                     // not enough by itself.
                     Keys k = allDoneUpTo(5);
                     k["levelsCheck"] = 15;
                     return k;
                 }(),
                 7,
                 {{"CurrentLevel0", 1}, {"CurrentLevel7", 1}, {"levelsCheck", 22}},
                 -1,
                 false},
        NextCase{"AMissionThatDoesNotExistMarksNothing",
                 {},
                 12,
                 {{"CurrentLevel12", 0}, {"levelsCheck", 0}, {"CutScene0", 0}},
                 -1,
                 false}),
    [](const auto& test) { return std::string(test.param.name); });

// What the reading methods must return for one set of stored keys. logged tells whether a line
// containing "outside" is expected.
struct ReadCase {
    const char* name;
    Keys stored;
    bool completed3;
    int levelsCheck, cutScene0, levelIndex, pending;
    bool logged;
};

class ReadRule : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadRule, StoredValuesReadAsTheNearestSoundState) {
    const ReadCase& c = GetParam();
    Store s(c.stored);
    EXPECT_EQ(s.progress.completed(3), c.completed3);
    EXPECT_EQ(s.progress.levelsCheck(), c.levelsCheck);
    EXPECT_EQ(s.progress.cutScene("CutScene0"), c.cutScene0);
    // The level index is read from the key Tank1, as the stored 4 in the phone call case shows.
    EXPECT_EQ(s.progress.levelIndex(), c.levelIndex);
    EXPECT_EQ(s.progress.pendingAtStart(), c.pending);
    // One matching line is enough; how many values were reported is not checked.
    bool logged = false;
    for (const std::string& line : s.log.lines())
        logged = logged || line.find("outside") != std::string::npos;
    EXPECT_EQ(logged, c.logged);
    // Runs after the reads above, so a reader that wrote its corrected value back would be caught.
    for (const auto& [key, value] : c.stored)
        EXPECT_EQ(s.prefs.getInt(key), value) << "reading keeps what is stored";
}

// Values outside their range are drawn to the nearest end: CutScene0 = 5 reads as 2, Tank1 = 40 as
// 7, and negative ones as 0. For a completion key 9 counts as done and -4 as not done. A CutScene0
// corrected to 2 means done, so no mission is pending.
INSTANTIATE_TEST_SUITE_P(
    Progress, ReadRule,
    ::testing::Values(
        ReadCase{"FreshInstall", {}, false, 0, 0, 0, -1, false},
        ReadCase{
            "AccidentPending", {{"levelsCheck", 1}, {"CutScene0", 1}}, false, 1, 1, 0, 6, false},
        ReadCase{"PhoneCallPending",
                 {{"levelsCheck", 3}, {"CutScene0", 2}, {"CutScene1", 1}, {"Tank1", 4}},
                 false,
                 3,
                 2,
                 4,
                 7,
                 false},
        ReadCase{"NegativeValues",
                 {{"CurrentLevel3", -4}, {"levelsCheck", -1}, {"CutScene0", -3}, {"Tank1", -2}},
                 false,
                 0,
                 0,
                 0,
                 -1,
                 true},
        ReadCase{"ValuesTooHigh",
                 {{"CurrentLevel3", 9}, {"levelsCheck", 1}, {"CutScene0", 5}, {"Tank1", 40}},
                 true,
                 1,
                 2,
                 7,
                 -1,
                 true}),
    [](const auto& test) { return std::string(test.param.name); });

// Restart turns a 0 into 1, which makes that mission pending at the next start, and leaves a
// finished 2 alone.
TEST(FreeModeRestart, ArmsTheCutSceneMissionsNotYetDone) {
    Store s({{"CutScene0", 2}, {"CutScene1", 0}});
    s.progress.restart();
    EXPECT_EQ(s.prefs.getInt("CutScene0"), 2);
    EXPECT_EQ(s.prefs.getInt("CutScene1"), 1);
}

}  // namespace
