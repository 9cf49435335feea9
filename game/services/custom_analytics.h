#pragma once
// CustomAnalytics: the same kind of vocabulary for the engine's own analytics service. Each
// operation sends one custom event and writes "Analytics Work"; when the service reports a
// failure (or throws), the event is sent once more and that second attempt's result is
// written as "Analytics: retried <event>: <result>". Reaches a World through its
// AnalyticsBinding (kits/analytics); unbound, it does nothing.

#include <string_view>

namespace game::services {

class CustomAnalytics {
  public:
    CustomAnalytics() = delete;

    static void CustomEventModified(std::string_view EventName);
    static void MainMenu(std::string_view EventName);
    static void VehicleSelection(int VehicleName);
    static void ModeSelection(int ModeName);
    static void LevelSelection(int level);
    static void LevelStarted(int level);
    static void LevelPause(int level);
    static void LevelResume(int level);
    static void LevelFail(int level);
    static void LevelComplete(int level);
    static void Restart(int level);
    static void NextLevel(int level);
};

}  // namespace game::services
