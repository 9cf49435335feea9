/*
 * Plays a video ad SDK for one World: a video loads after a delay, is shown full screen, and the
 * next one loads when it closes. All state sits in one Shared object, where loading and ready let
 * one request through at a time and loop timers drive loads and retries. initialize starts the
 * first request. From then on afterMovement has to run every frame, because it advances both the
 * screen and the loop.
 */
#include "kits/ads/simulated_video_ad_network.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "kits/ads/ad_screen.h"
#include "kits/ads/simulated_full_screen.h"
#include "kits/ads/simulated_loop.h"

namespace kits::ads {

struct SimulatedVideoAdNetwork::Shared {
    Shared(engine::World& w, AdSettings s)
        : world(w),
          settings(std::move(s)),
          // Its own stream, apart from the banner network's.
          random(settings.simulation.seed + 1),
          screen(w, "Video Ad Network") {}

    void guard(std::string_view call) const {
        if (settings.simulation.throwErrors)
            throw AdNetworkError(fmt::format("video ad network failed in {} (simulated)", call));
    }

    // Asks for the next video; a failed load asks again after a while, as video SDKs do.
    void requestVideo() {
        if (loading || ready) return;
        loading = true;
        // Counts attempts, failed ones included, not videos that became ready.
        ++loads;
        const int request = ++generation;
        loop.after(settings.simulation.latencySeconds, [this, request] {
            if (request != generation) return;
            loading = false;
            const bool online = world.device().reachability() != engine::Reachability::NotReachable;
            // A truthy outcome means the load failed. With a latency of 2 seconds the failure
            // comes at about 2, the retry goes out at about 32 and its result follows at about 34.
            if (simulatedLoadOutcome(settings.simulation, random, online, gameId)) {
                loop.after(kRetrySeconds, [this] { requestVideo(); });
                return;
            }
            ready = true;
        });
    }

    static constexpr double kRetrySeconds = 30;

    engine::World& world;
    // random is built from this member, not from the moved-from parameter, so settings must stay
    // declared before it.
    AdSettings settings;
    engine::Random random;
    SimulatedLoop loop;
    AdScreen screen;
    SimulatedFullScreen fullScreen;
    std::string gameId;
    bool testMode = false;
    bool initialized = false;
    bool loading = false;
    bool ready = false;
    int generation = 0;
    int loads = 0;
    int shows = 0;
};

SimulatedVideoAdNetwork::SimulatedVideoAdNetwork(engine::World& world, AdSettings settings)
    : mShared(std::make_shared<Shared>(world, std::move(settings))) {}

SimulatedVideoAdNetwork::~SimulatedVideoAdNetwork() = default;

void SimulatedVideoAdNetwork::initialize(std::string_view gameId, bool testMode) {
    mShared->guard("initialize");
    if (mShared->initialized) return;
    mShared->gameId = std::string(gameId);
    mShared->testMode = testMode;
    mShared->initialized = true;
    mShared->requestVideo();
}

bool SimulatedVideoAdNetwork::initialized() const {
    return mShared->initialized;
}

bool SimulatedVideoAdNetwork::isReady() const {
    mShared->guard("isReady");
    return mShared->ready && !mShared->fullScreen.active();
}

void SimulatedVideoAdNetwork::show(std::function<void(bool shown)> finished) {
    mShared->guard("show");
    Shared& s = *mShared;
    // A refused show leaves ready as it was, so a video held back by failToShow can still be shown
    // later. The answer is posted, so finished never runs inside this call.
    if (!s.ready || s.fullScreen.active() || s.settings.simulation.failToShow) {
        if (finished) s.loop.post([finished] { finished(false); });
        return;
    }
    // Only a later load sets this again, so a finished callback that calls show at once is told
    // false.
    s.ready = false;
    ++s.shows;
    s.fullScreen.start(s.screen, s.loop, "Ad Video",
                       fmt::format("Test video ({}{})", s.gameId, s.testMode ? ", test mode" : ""),
                       s.settings.simulation.videoSeconds, "Close in",
                       s.settings.simulation.autoClose, {}, [&s, finished] {
                           if (finished) finished(true);
                           s.requestVideo();
                       });
}

void SimulatedVideoAdNetwork::afterMovement(engine::World& world, float) {
    const double dt = world.time().unscaledDeltaTime;
    // The screen goes first, so work it posts to the loop still runs in this frame.
    mShared->fullScreen.tick(dt);
    mShared->loop.tick(dt);
}

// A change made through this reference counts from the next call or load that reads it; a load
// timer already running keeps its delay.
SimulationSettings& SimulatedVideoAdNetwork::simulation() {
    return mShared->settings.simulation;
}

const std::string& SimulatedVideoAdNetwork::gameId() const {
    return mShared->gameId;
}

bool SimulatedVideoAdNetwork::testMode() const {
    return mShared->testMode;
}

int SimulatedVideoAdNetwork::loads() const {
    return mShared->loads;
}

int SimulatedVideoAdNetwork::shows() const {
    return mShared->shows;
}

AdPanel* SimulatedVideoAdNetwork::showingPanel() const {
    return mShared->fullScreen.active() ? mShared->fullScreen.panel() : nullptr;
}

}  // namespace kits::ads
