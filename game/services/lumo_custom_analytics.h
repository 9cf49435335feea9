#pragma once
// LumoCustomAnalytics: the game's analytics vocabulary, sent to the analytics SDK as bare
// named events. The varying part (level, mode) is appended to a fixed prefix; where marked,
// spaces in it become "_". Each operation writes its debug lines ("Analytics: ..."), and a
// failure to send is written as "Analytics: Error in Analytics: <why>" and goes no further.
// Operations reach a World through its AnalyticsBinding (kits/analytics); unbound, they do
// nothing.
//
// Callers send only while the device is online; these operations do not check.

#include <string>
#include <string_view>

namespace game::services {

class LumoCustomAnalytics {
  public:
    LumoCustomAnalytics() = delete;

    // Cached "ConsentValue"; -1 before first use. No event consults it.
    inline static int ConsentValue = -1;
    // Re-reads "ConsentValue" (default 0) whenever the cached value is 1 or less.
    static int getConsentValue();

    // Level names unchanged.
    static void logLevelStarted(std::string_view level);
    static void logLevelStartedFree(std::string_view level);
    static void logLevelSelection(std::string_view level);
    static void logNotificationOpened(std::string_view level);

    // Spaces in the level name become "_"; `world` is not part of the event name.
    static void logLevelStarted(std::string_view world, std::string_view level, int levelNo);
    static void logLevelFailed(std::string_view level);
    static void logLevelFailed(std::string_view world, std::string_view level, int levelNo);
    static void logSelectVehicle(std::string_view level);
    static void logLevelNext(std::string_view level);
    static void logLevelCompleted(std::string_view level);
    static void logLevelCompleted(std::string_view world, std::string_view level, int levelNo);
    static void logLevelPaused(std::string_view level);
    static void logDesignEvent(std::string_view eventName);

    // The argument with every space replaced by "_".
    static std::string underscored(std::string_view text);
};

}  // namespace game::services
