#pragma once
// The two analytics services the game talks to. AnalyticsSdk takes bare named events and
// sends nothing until collection is switched on, which the game does once the SDK's
// dependency check (asynchronous) has finished. AnalyticsService is the engine's own
// service: a custom event gives back a result code instead of throwing. Both report failures
// in their own way and never retry on their own.

#include <functional>
#include <stdexcept>
#include <string_view>

#include "engine/core/system.h"

namespace kits::analytics {

class AnalyticsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class DependencyStatus { Available, UnavailableMissing, UnavailableOther };
std::string_view nameOf(DependencyStatus status);

// Both services are engine Systems, so the World holds them and the loggers find them by type.
class AnalyticsSdk : public engine::System {
  public:
    // Checks what the SDK needs and calls done later on the main loop thread (never inside
    // this call).
    virtual void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void setAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual bool analyticsCollectionEnabled() const = 0;
    // Records one event with no parameters; throws AnalyticsError when it cannot.
    virtual void logEvent(std::string_view name) = 0;
};

enum class AnalyticsResult { Ok, NotInitialized, AnalyticsDisabled, InvalidData, WriteFailed };
std::string_view nameOf(AnalyticsResult result);

class AnalyticsService : public engine::System {
  public:
    virtual AnalyticsResult customEvent(std::string_view name) = 0;
};

}  // namespace kits::analytics
