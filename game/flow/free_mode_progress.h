#pragma once
// The free-mode progress kept in the preference store: which missions are done, the
// completion counter "levelsCheck" and the two cut-scene missions it opens, and the reopening
// of every mission once 0..6 are all done. Stored values out of range read as the nearest
// sound state with a log line, so a damaged store never sticks the scene.

#include <string_view>

namespace engine {
class Log;
class PreferenceStore;
}  // namespace engine

namespace game::flow::freemode {

// Start points in the city, one per mission number.
inline constexpr int kMissionCount = 8;
// Missions whose completion reopens everything.
inline constexpr int kReopenAfter = 7;
// The accident mission opened after the first completion, the phone call after the second.
inline constexpr int kAccidentMission = 6;
inline constexpr int kPhoneCallMission = 7;
inline constexpr int kAccidentCounter = 1;
inline constexpr int kPhoneCallCounter = 3;

class Progress {
  public:
    Progress(engine::PreferenceStore& store, engine::Log& log) : mStore(store), mLog(log) {}

    bool completed(int mission) const;
    // "levelsCheck": never below 0.
    int levelsCheck() const;
    // "CutScene0" / "CutScene1": 0 not armed, 1 armed, 2 done.
    int cutScene(std::string_view key) const;
    // "Tank1" as the analytics level index: a mission number 0..7.
    int levelIndex() const;

    // The cut-scene mission that restarts at once when the scene is made, or -1.
    int pendingAtStart() const;

    struct NextResult {
        int levelsCheck = 0;
        // The cut-scene mission now pending, or -1.
        int pending = -1;
        // Missions 0..6 were all done: every mission reopened and the scene must reload.
        bool reopened = false;
    };
    // The store's part of Next after mission `played` succeeded, with `startPoints` start
    // points in the scene.
    NextResult next(int played, int startPoints);
    // The store's part of Restart: cut-scene missions not yet done are armed again.
    void restart();

  private:
    int read(std::string_view key, int low, int high) const;

    engine::PreferenceStore& mStore;
    engine::Log& mLog;
};

}  // namespace game::flow::freemode
