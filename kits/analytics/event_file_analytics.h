#pragma once
// The analytics layer of a desktop run: both services write to one events file, one JSON
// line per event, {"time": <unix seconds>, "source": "lumo" | "custom", "name": "..."}, in
// the order they were recorded. The file sits beside the preference store unless a path is
// given (the app's --events FILE); an empty path keeps events in memory only.
//
// Events of the SDK ("lumo") that arrive before collection is first switched on wait in a
// queue (the newest kMaxQueued; older ones are dropped) and are written, in order, when it
// is switched on; once collection has been switched off again, events are dropped. The
// engine's service ("custom") always writes. A file that cannot be written makes logEvent
// throw AnalyticsError and customEvent give WriteFailed; nothing is retried here.
//
// Both are engine Systems (installFileAnalytics adds them); a dependency check finishes at
// the after-movement phase of the frame after the one that asked.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kits/analytics/analytics_sdk.h"

namespace engine {
class World;
}

namespace kits::analytics {

// <folder of the preference file>/analytics_events.jsonl
std::filesystem::path defaultEventsPath(const std::filesystem::path& preferenceFile);

// The events file both services append to.
class EventFile {
  public:
    static constexpr std::size_t kMaxRecent = 256;

    struct Event {
        double time = 0;
        std::string source;
        std::string name;
    };

    explicit EventFile(std::filesystem::path path = {});

    void setPath(std::filesystem::path path) { mPath = std::move(path); }
    const std::filesystem::path& path() const { return mPath; }
    // Unix seconds of each event; the wall clock unless set (tests).
    void setClock(std::function<double()> unixSeconds) { mClock = std::move(unixSeconds); }

    Event make(std::string_view source, std::string_view name) const;
    // Appends one line, making the folder if needed; throws AnalyticsError when it cannot.
    void append(const Event& event);
    // The last events recorded, oldest first.
    const std::deque<Event>& recent() const { return mRecent; }

  private:
    std::filesystem::path mPath;
    std::function<double()> mClock;
    std::deque<Event> mRecent;
};

class FileAnalyticsSdk final : public AnalyticsSdk {
  public:
    static constexpr std::size_t kMaxQueued = 256;

    explicit FileAnalyticsSdk(std::shared_ptr<EventFile> file);

    // What a dependency check reports (tests).
    void setDependencyStatus(DependencyStatus s) { mStatus = s; }

    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void setAnalyticsCollectionEnabled(bool enabled) override;
    bool analyticsCollectionEnabled() const override { return mEnabled; }
    void logEvent(std::string_view name) override;

    void afterMovement(engine::World& world, float dt) override;

    std::size_t queued() const { return mQueue.size(); }
    std::size_t dropped() const { return mDropped; }
    EventFile& file() const { return *mFile; }
    std::shared_ptr<EventFile> sharedFile() const { return mFile; }

  private:
    std::shared_ptr<EventFile> mFile;
    DependencyStatus mStatus = DependencyStatus::Available;
    bool mEnabled = false;
    bool mEverEnabled = false;
    std::deque<EventFile::Event> mQueue;
    std::size_t mDropped = 0;

    struct PendingCheck {
        std::function<void(DependencyStatus)> done;
        std::int64_t askedInFrame = -1;  // learnt at the first tick after asking
    };
    std::vector<PendingCheck> mChecks;
};

class FileAnalyticsService final : public AnalyticsService {
  public:
    explicit FileAnalyticsService(std::shared_ptr<EventFile> file);
    AnalyticsResult customEvent(std::string_view name) override;
    EventFile& file() const { return *mFile; }
    std::shared_ptr<EventFile> sharedFile() const { return mFile; }

  private:
    std::shared_ptr<EventFile> mFile;
};

struct FileAnalytics {
    FileAnalyticsSdk& sdk;
    FileAnalyticsService& service;
    EventFile& file;
};
// Adds both services, sharing one events file, to the World; installed ones are kept.
FileAnalytics installFileAnalytics(engine::World& world, std::filesystem::path eventsFile);

}  // namespace kits::analytics
