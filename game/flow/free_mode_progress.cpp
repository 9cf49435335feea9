/*
 * Turns the integers in the preference store into free-mode progress, and rewrites them when the
 * player presses Next or Restart. Every read goes through one clamping helper, while writes go
 * straight to the store. Progress keeps no copy of the values, so a second object made on the same
 * store works from what the first one wrote.
 */
#include "game/flow/free_mode_progress.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/preference_store.h"
#include "game/state/prefs.h"

namespace game::flow::freemode {

namespace prefs = state::prefs;

int Progress::read(std::string_view key, int low, int high) const {
    const int stored = mStore.getInt(key);
    // Only the returned value is corrected and the stored one stays as it is: a level index of 12
    // reads as 7, with a warning on each read.
    const int sound = std::clamp(stored, low, high);
    if (sound != stored)
        mLog.warn("Free-mode progress '{}' holds {}, outside {}..{}; reading it as {}", key, stored,
                  low, high, sound);
    return sound;
}

bool Progress::completed(int mission) const {
    return read(prefs::currentLevelKey(mission), prefs::kMissionOpen, prefs::kMissionCompleted) ==
           prefs::kMissionCompleted;
}

int Progress::levelsCheck() const {
    return read(prefs::kLevelsCheck, 0, std::numeric_limits<int>::max());
}

int Progress::cutScene(std::string_view key) const {
    return read(key, prefs::kCutSceneNotArmed, prefs::kCutSceneCompleted);
}

int Progress::levelIndex() const {
    return read(prefs::kTank1, 0, kMissionCount - 1);
}

int Progress::pendingAtStart() const {
    const int counter = levelsCheck();
    // An armed flag alone is not enough: restart() arms both cut scenes, but with a counter of 0
    // neither starts here.
    if (cutScene(prefs::kCutScene0) == prefs::kCutSceneArmed && counter == kAccidentCounter)
        return kAccidentMission;
    if (cutScene(prefs::kCutScene1) == prefs::kCutSceneArmed && counter == kPhoneCallCounter)
        return kPhoneCallMission;
    return -1;
}

Progress::NextResult Progress::next(int played, int startPoints) {
    NextResult result;
    if (played >= 0 && played < kMissionCount)
        mStore.setInt(prefs::currentLevelKey(played), prefs::kMissionCompleted);
    else
        mLog.warn("Free-mode Next: mission {} does not exist; nothing is marked done", played);
    // This has to come before the arming below, or a cut scene opened by this same Next would be
    // marked completed at once.
    for (std::string_view key : {prefs::kCutScene0, prefs::kCutScene1})
        if (cutScene(key) == prefs::kCutSceneArmed) mStore.setInt(key, prefs::kCutSceneCompleted);

    // The counter grows by every completed mission on each Next: 1 after the first, 3 after
    // the second.
    int counter = levelsCheck();
    // A third distinct mission adds 3 more and gives 6, so the counter steps past both opening
    // values.
    for (int i = 0; i < startPoints; ++i)
        if (completed(i)) mStore.setInt(prefs::kLevelsCheck, ++counter);
    result.levelsCheck = counter;

    if (counter == kAccidentCounter) {
        result.pending = kAccidentMission;
        mStore.setInt(prefs::kCutScene0, prefs::kCutSceneArmed);
    }
    if (counter == kPhoneCallCounter) {
        result.pending = kPhoneCallMission;
        mStore.setInt(prefs::kCutScene1, prefs::kCutSceneArmed);
    }

    bool allDone = true;
    for (int i = 0; i < kReopenAfter; ++i)
        allDone = allDone && completed(i);
    if (allDone) {
        // Mission 7 is reopened too, although the check above stops at 6.
        for (int i = 0; i < std::max(startPoints, kMissionCount); ++i)
            mStore.setInt(prefs::currentLevelKey(i), prefs::kMissionOpen);
        mStore.setInt(prefs::kLevelsCheck, 0);
        result.levelsCheck = 0;
        result.reopened = true;
        mLog.info("reset all levels");
    }
    return result;
}

void Progress::restart() {
    for (std::string_view key : {prefs::kCutScene0, prefs::kCutScene1})
        if (cutScene(key) != prefs::kCutSceneCompleted) mStore.setInt(key, prefs::kCutSceneArmed);
}

}  // namespace game::flow::freemode
