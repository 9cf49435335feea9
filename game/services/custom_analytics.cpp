/*
 * Turns game events into custom events for the World's analytics service. The public operations
 * build an event name and pass it to send, which finds the bound World, makes up to two attempts
 * and writes the outcome to the debug log. Nothing is kept between calls, and a missing World or
 * service ends the call without an error for the caller.
 */
#include "game/services/custom_analytics.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/world.h"
#include "kits/analytics/analytics_binding.h"
#include "kits/analytics/analytics_sdk.h"

namespace game::services {

namespace {
using kits::analytics::AnalyticsResult;

// Outcome of one try: either the service's own result or the text of the exception it threw.
struct Attempt {
    AnalyticsResult result = AnalyticsResult::Ok;
    std::string error;  // set when the service threw
    bool ok() const { return error.empty() && result == AnalyticsResult::Ok; }
};

Attempt attempt(kits::analytics::AnalyticsService& service, std::string_view name) {
    try {
        return {service.customEvent(name), {}};
    } catch (const std::exception& e) {
        // The result must differ from Ok here: an exception whose text is empty would otherwise
        // pass for a success.
        return {AnalyticsResult::NotInitialized, e.what()};
    }
}

void send(std::string_view name) {
    engine::World* world = kits::analytics::AnalyticsBinding::current();
    if (!world) return;
    engine::Log& log = world->log();
    auto* service = world->system<kits::analytics::AnalyticsService>();
    if (!service) {
        log.info("Analytics: Error in Analytics: no analytics service is installed");
        return;
    }
    if (attempt(*service, name).ok()) {
        log.info("Analytics Work");
        return;
    }
    // The retry follows at once, with no delay, and is the last; its result is logged whether or
    // not it succeeded.
    const Attempt second = attempt(*service, name);
    if (!second.error.empty()) {
        log.info(std::string_view(fmt::format("Analytics: Error in Analytics: {}", second.error)));
        return;
    }
    log.info(std::string_view(
        fmt::format("Analytics: retried {}: {}", name, kits::analytics::nameOf(second.result))));
}

// The number follows the prefix with no separator: LevelStarted(3) sends "Started_Level3".
void sendNumbered(std::string_view prefix, int number) {
    send(fmt::format("{}{}", prefix, number));
}
}  // namespace

// The caller's name goes out unchanged, spaces included.
void CustomAnalytics::CustomEventModified(std::string_view EventName) {
    send(EventName);
}
void CustomAnalytics::MainMenu(std::string_view EventName) {
    send(EventName);
}
void CustomAnalytics::VehicleSelection(int VehicleName) {
    sendNumbered("Selected_Vehicle", VehicleName);
}
void CustomAnalytics::ModeSelection(int ModeName) {
    sendNumbered("Selected_Mode", ModeName);
}
void CustomAnalytics::LevelSelection(int level) {
    sendNumbered("Selected_Level", level);
}
void CustomAnalytics::LevelStarted(int level) {
    sendNumbered("Started_Level", level);
}
void CustomAnalytics::LevelPause(int level) {
    sendNumbered("Paused_Level", level);
}
void CustomAnalytics::LevelResume(int level) {
    sendNumbered("Resumed_Level", level);
}
void CustomAnalytics::LevelFail(int level) {
    sendNumbered("Failed_Level", level);
}
void CustomAnalytics::LevelComplete(int level) {
    sendNumbered("Completed_Level", level);
}
void CustomAnalytics::Restart(int level) {
    sendNumbered("Restarted_Level", level);
}
void CustomAnalytics::NextLevel(int level) {
    sendNumbered("Next_Level", level);
}

}  // namespace game::services
