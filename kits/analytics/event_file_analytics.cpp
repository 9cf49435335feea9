/*
 * Records named events as JSON lines in a file shared by two systems, and keeps the latest ones in
 * memory. Both systems stamp an event through EventFile::make and hand it to append, which throws
 * on failure: the SDK passes that on to its caller, the service turns it into a result code. The
 * SDK also holds events back until collection is first enabled, and answers dependency checks from
 * its frame tick.
 */
#include "kits/analytics/event_file_analytics.h"

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace kits::analytics {

namespace {
double wallClock() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

// A bare file name has an empty parent path, so the events file then lands in the working
// directory.
std::filesystem::path defaultEventsPath(const std::filesystem::path& preferenceFile) {
    return preferenceFile.parent_path() / "analytics_events.jsonl";
}

// ---- the file ----

EventFile::EventFile(std::filesystem::path path) : mPath(std::move(path)), mClock(wallClock) {}

EventFile::Event EventFile::make(std::string_view source, std::string_view name) const {
    // An empty clock function stamps 0, since calling it would throw.
    return Event{mClock ? mClock() : 0, std::string(source), std::string(name)};
}

void EventFile::append(const Event& event) {
    if (!mPath.empty()) {
        nlohmann::ordered_json line;
        line["time"] = event.time;
        line["source"] = event.source;
        line["name"] = event.name;
        // Names are sent as built; bytes that are not UTF-8 are replaced, not refused.
        const std::string text =
            line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // The error code is not examined: if the folder could not be made, opening the file fails
        // and that is reported below.
        std::error_code ec;
        if (mPath.has_parent_path()) std::filesystem::create_directories(mPath.parent_path(), ec);
        // Cleared so that an error left by an earlier call is not blamed for this failure.
        errno = 0;
        std::ofstream out(mPath, std::ios::app | std::ios::binary);
        if (out) out << text << '\n';
        // Forces buffered text out now, so that a full disk shows in the stream state checked next
        // and not unseen in the destructor.
        if (out) out.flush();
        if (!out) {
            const int err = errno;
            throw AnalyticsError(fmt::format("cannot write events file {}: {}", mPath.string(),
                                             err ? std::strerror(err) : "write failed"));
        }
    }
    // Reached only after a successful write, so an event that failed to reach the file is not
    // listed as recent either.
    if (mRecent.size() >= kMaxRecent) mRecent.pop_front();
    mRecent.push_back(event);
}

// ---- the SDK ----

FileAnalyticsSdk::FileAnalyticsSdk(std::shared_ptr<EventFile> file) : mFile(std::move(file)) {}

void FileAnalyticsSdk::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    mChecks.push_back({std::move(done), -1});
}

void FileAnalyticsSdk::setAnalyticsCollectionEnabled(bool enabled) {
    mEnabled = enabled;
    if (!enabled) return;
    mEverEnabled = true;
    while (!mQueue.empty()) {
        EventFile::Event e = std::move(mQueue.front());
        mQueue.pop_front();
        try {
            mFile->append(e);
        } catch (const AnalyticsError& error) {
            // The failed event has already left the queue, hence the 1. If the third of five
            // fails, two are still queued and three are lost; the first two stay written.
            const std::size_t lost = mQueue.size() + 1;
            mDropped += lost;
            mQueue.clear();
            throw AnalyticsError(fmt::format("{} ({} queued events lost)", error.what(), lost));
        }
    }
}

void FileAnalyticsSdk::logEvent(std::string_view name) {
    // Stamped before any queueing, so an event that waits keeps the time it was logged, not the
    // time it was written.
    EventFile::Event e = mFile->make("lumo", name);
    if (mEnabled) return mFile->append(e);
    if (mEverEnabled) {
        ++mDropped;
        return;
    }
    if (mQueue.size() >= kMaxQueued) {
        mQueue.pop_front();
        ++mDropped;
    }
    mQueue.push_back(std::move(e));
}

void FileAnalyticsSdk::afterMovement(engine::World& world, float) {
    if (mChecks.empty()) return;
    const std::int64_t frame = world.time().frameCount;
    // Due checks are moved out before any callback runs, because a callback may ask for another
    // check and so change mChecks. A check first seen in frame 10 is marked 10 and becomes due in
    // frame 11.
    std::vector<PendingCheck> due;
    for (auto it = mChecks.begin(); it != mChecks.end();) {
        if (it->askedInFrame < 0) it->askedInFrame = frame;
        if (frame > it->askedInFrame) {
            due.push_back(std::move(*it));
            it = mChecks.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& check : due) {
        if (!check.done) continue;
        // One failing callback is logged here so that the others still get their answer.
        try {
            check.done(mStatus);
        } catch (const std::exception& e) {
            world.log().error(
                std::string_view(fmt::format("Analytics: Error in Analytics: {}", e.what())));
        }
    }
}

// ---- the engine's service ----

FileAnalyticsService::FileAnalyticsService(std::shared_ptr<EventFile> file)
    : mFile(std::move(file)) {}

AnalyticsResult FileAnalyticsService::customEvent(std::string_view name) {
    if (name.empty()) return AnalyticsResult::InvalidData;
    try {
        mFile->append(mFile->make("custom", name));
    } catch (const AnalyticsError&) {
        return AnalyticsResult::WriteFailed;
    }
    return AnalyticsResult::Ok;
}

FileAnalytics installFileAnalytics(engine::World& world, std::filesystem::path eventsFile) {
    // eventsFile counts only when neither system is installed yet; otherwise the file already in
    // use keeps its path.
    auto* sdk = world.system<FileAnalyticsSdk>();
    auto* service = world.system<FileAnalyticsService>();
    // The two always share one file: a service already there brings its own.
    std::shared_ptr<EventFile> file = sdk ? sdk->sharedFile()
                                      : service
                                          ? service->sharedFile()
                                          : std::make_shared<EventFile>(std::move(eventsFile));
    if (!sdk) sdk = &world.addSystem<FileAnalyticsSdk>(file);
    if (!service) service = &world.addSystem<FileAnalyticsService>(file);
    return FileAnalytics{*sdk, *service, *file};
}

}  // namespace kits::analytics
