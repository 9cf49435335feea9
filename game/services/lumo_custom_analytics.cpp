/*
 * Builds named events for the analytics SDK, together with the debug lines that go with them. Each
 * logging operation formats its texts and hands them to send, which finds the bound World, writes
 * the line that comes before, sends the event and then writes the lines that follow. The texts
 * live only for the duration of that call. The consent value is the one piece of state kept here,
 * and send does not read it.
 */
#include "game/services/lumo_custom_analytics.h"

#include <fmt/format.h>

#include <initializer_list>

#include "engine/core/world.h"
#include "game/state/prefs.h"
#include "kits/analytics/analytics_binding.h"
#include "kits/analytics/analytics_sdk.h"

namespace game::services {

namespace {
// One operation: the Before line, the event, then the After lines; a failure in sending or
// after it is written and swallowed.
void send(std::string_view before, const std::string& event,
          std::initializer_list<std::string> after) {
    engine::World* world = kits::analytics::AnalyticsBinding::current();
    if (!world) return;
    engine::Log& log = world->log();
    // An empty view means the operation has no line to write before the event.
    if (!before.empty()) log.info(before);
    try {
        auto* sdk = world->system<kits::analytics::AnalyticsSdk>();
        // Thrown rather than returned, so that a missing SDK is logged by the same handler as a
        // failed send.
        if (!sdk) throw kits::analytics::AnalyticsError("no analytics SDK is installed");
        sdk->logEvent(event);
        // Reached only when logEvent returned normally, so these lines in the log show that the
        // SDK accepted the call without throwing.
        for (const auto& line : after)
            log.info(std::string_view(line));
    } catch (const std::exception& e) {
        log.info(std::string_view(fmt::format("Analytics: Error in Analytics: {}", e.what())));
    }
}

std::string beforeLine(std::string_view level) {
    return fmt::format("level  {}", level);
}
}  // namespace

// Works on a copy and replaces each space singly, so two spaces in a row give two underscores;
// tabs and other characters stay.
std::string LumoCustomAnalytics::underscored(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == ' ') c = '_';
    return out;
}

int LumoCustomAnalytics::getConsentValue() {
    // A value of 2 or more is kept without another read, even if the stored preference changes
    // later. With no World bound, the cached value is returned as it is, which is -1 before the
    // first read.
    if (ConsentValue <= 1)
        if (engine::World* world = kits::analytics::AnalyticsBinding::current())
            ConsentValue = world->prefs().getInt(state::prefs::kConsentValue, 0);
    return ConsentValue;
}

void LumoCustomAnalytics::logLevelStarted(std::string_view level) {
    // The temporary strings made here live until send returns, so passing them as views and as a
    // list is valid.
    send(beforeLine(level), fmt::format("level_started_{}", level),
         {fmt::format("Analytics: level_started{}", level),
          fmt::format("Analytics: logLevelStarted:{}", level)});
}

void LumoCustomAnalytics::logLevelStartedFree(std::string_view level) {
    send(beforeLine(level), fmt::format("level_started_Free_{}", level),
         {fmt::format("Analytics: level_started_Free{}", level),
          fmt::format("Analytics: logLevelStartedFree:{}", level)});
}

void LumoCustomAnalytics::logLevelSelection(std::string_view level) {
    send(beforeLine(level), fmt::format("level_selection_{}", level),
         {fmt::format("Analytics: level_selection{}", level),
          fmt::format("Analytics: logLevelSelection:{}", level)});
}

void LumoCustomAnalytics::logNotificationOpened(std::string_view level) {
    send(beforeLine(level), fmt::format("Open_{}", level),
         {fmt::format("Analytics: Open_{}", level)});
}

// The unnamed first argument is ignored. For level "Old Town" and number 2 the event is
// "level_started_Old_Town_2".
void LumoCustomAnalytics::logLevelStarted(std::string_view, std::string_view level, int levelNo) {
    const std::string l = underscored(level);
    send({}, fmt::format("level_started_{}_{}", l, levelNo),
         {fmt::format("Analytics: level_started{}_{}", l, levelNo)});
}

void LumoCustomAnalytics::logLevelFailed(std::string_view level) {
    const std::string name = "level_failed_" + underscored(level);
    send({}, name, {"Analytics: " + name});
}

// The world appears only in the second debug line. ("City", "Old Town", 2) sends
// "level_failed_Old_Town_2" and then also logs "Analytics: logLevelFailed:City:Old_Town:2".
void LumoCustomAnalytics::logLevelFailed(std::string_view world, std::string_view level,
                                         int levelNo) {
    const std::string l = underscored(level);
    const std::string name = fmt::format("level_failed_{}_{}", l, levelNo);
    send({}, name,
         {"Analytics: " + name,
          fmt::format("Analytics: logLevelFailed:{}:{}:{}", world, l, levelNo)});
}

void LumoCustomAnalytics::logSelectVehicle(std::string_view level) {
    const std::string name = "select_vehicle_" + underscored(level);
    send({}, name, {"Analytics: " + name});
}

void LumoCustomAnalytics::logLevelNext(std::string_view level) {
    const std::string name = "level_next_" + underscored(level);
    send({}, name, {"Analytics: " + name});
}

void LumoCustomAnalytics::logLevelCompleted(std::string_view level) {
    const std::string name = "level_completed_" + underscored(level);
    send({}, name, {"Analytics: " + name});
}

// The first argument is ignored, so equal level names and numbers from different worlds give the
// same event.
void LumoCustomAnalytics::logLevelCompleted(std::string_view, std::string_view level, int levelNo) {
    const std::string name = fmt::format("level_completed_{}_{}", underscored(level), levelNo);
    send({}, name, {"Analytics: " + name});
}

// The capital P is part of the event name that gets sent; changing it would start a separate
// event.
void LumoCustomAnalytics::logLevelPaused(std::string_view level) {
    const std::string name = "level_Paused_" + underscored(level);
    send({}, name, {"Analytics: " + name});
}

// No prefix is added, so the caller's text alone decides the event name: "Shop Open" becomes
// "Shop_Open".
void LumoCustomAnalytics::logDesignEvent(std::string_view eventName) {
    const std::string name = underscored(eventName);
    send({}, name, {"Analytics: " + name});
}

}  // namespace game::services
