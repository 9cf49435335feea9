#pragma once
// The cross-scene level and statement numbers. Like every class-wide value of the game they
// live for the process: zero at app start, untouched by scene loads, changed only where a
// component sets them.

namespace game::state {

class Global_Script {
  public:
    Global_Script() = delete;

    // Free-mode mission number: shown after "MISSION " and appended to analytics level names.
    inline static int CurrLevelIndex = 0;
    // Free-mode level being played, 0..7.
    inline static int CurrLevelPlay = 0;
    // Head statement to show in free mode (career only tests it for 0).
    inline static int CurrStatement = 0;
    // Conversation texts of the current cut scene, 0 or 1.
    inline static int CutSceneVar = 0;
};

}  // namespace game::state
