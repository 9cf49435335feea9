/*
 * Simulates a mobile ad SDK inside the World. The network owns one shared block of state:
 * settings, random source, task loop, screen and full-screen slot. The ads it hands out hold only
 * weak pointers to that block, so they go quiet once the network is gone. A load is counted,
 * usually waits in the loop, and is judged only when it reports back; a show fills the single
 * full-screen slot. afterMovement drives both the countdown and the loop, and late callbacks first
 * check that their ad still lives and has not been destroyed.
 */
#include "kits/ads/simulated_ad_network.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "kits/ads/ad_screen.h"
#include "kits/ads/simulated_full_screen.h"
#include "kits/ads/simulated_loop.h"

namespace kits::ads {

// Member order matters: random takes its seed from settings, so settings must be built first, and
// fullScreen, destroyed before screen and loop, can unhook its panel while both still exist.
struct SimulatedAdNetwork::Shared {
    Shared(engine::World& w, AdSettings s)
        : world(w),
          settings(std::move(s)),
          random(settings.simulation.seed),
          screen(w, "Ad Network") {}

    void guard(std::string_view call) const {
        if (settings.simulation.throwErrors)
            throw AdNetworkError(fmt::format("ad network failed in {} (simulated)", call));
    }
    // Judged when the answer is due, not when the load was asked for, so a connection lost during
    // the latency still fails the load.
    std::optional<AdError> loadOutcome(std::string_view unitId) {
        const bool online = world.device().reachability() != engine::Reachability::NotReachable;
        return simulatedLoadOutcome(settings.simulation, random, online, unitId);
    }

    engine::World& world;
    AdSettings settings;
    engine::Random random;
    SimulatedLoop loop;
    AdScreen screen;
    SimulatedFullScreen fullScreen;
    Counters counters;
    bool initialized = false;
    std::string applicationId;
};

namespace {
using Shared = SimulatedAdNetwork::Shared;

// Calls an event handler through a copy, holding the ad alive: a handler may drop the last
// reference to the ad that is calling it.
template <class Ad, class Owner, class Fn, class... Args>
void fire(const std::shared_ptr<Ad>& ad, Fn Owner::*event, const Args&... args) {
    if (!ad) return;
    // A handler may destroy its own banner, and remove() clears the handlers; without the copy the
    // function would be deleted while it runs.
    auto handler = (*ad).*event;
    if (handler) handler(args...);
}

class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
  public:
    SimBanner(const std::shared_ptr<Shared>& net, std::string_view unitId, AdSize size,
              AdPosition position)
        : mNet(net) {
        mView = net->screen.makeBanner(unitId, size, position);
        mUnitId = std::string(unitId);
    }
    // Calls remove() rather than destroy(), whose guard may throw; a throw from a destructor ends
    // the program.
    ~SimBanner() override { remove(); }

    void loadAd(const AdRequest&) override {
        auto net = use("BannerView.loadAd");
        if (!net || mDestroyed) return;
        ++net->counters.bannerLoads;
        // Only the newest load may answer. Two loads inside one latency get generations 1 and 2;
        // when the first task runs, 1 no longer equals 2 and it returns, so the caller hears one
        // result.
        const int generation = ++mGeneration;
        std::weak_ptr<SimBanner> self = weak_from_this();
        net->loop.after(net->settings.simulation.latencySeconds, [self, generation] {
            auto me = self.lock();
            if (!me || me->mDestroyed || generation != me->mGeneration) return;
            auto n = me->mNet.lock();
            if (!n) return;
            // A failed load leaves mLoaded alone, so a banner loaded earlier stays up when a
            // reload fails.
            if (auto error = n->loadOutcome(me->mUnitId)) {
                fire(me, &BannerView::onAdFailedToLoad, *error);
                return;
            }
            me->mLoaded = true;
            me->refresh();
            fire(me, &BannerView::onAdLoaded);
        });
    }
    void show() override {
        if (!use("BannerView.show")) return;
        mWanted = true;
        refresh();
    }
    void hide() override {
        if (!use("BannerView.hide")) return;
        mWanted = false;
        refresh();
    }
    void destroy() override {
        if (!use("BannerView.destroy")) return;
        remove();
    }

  private:
    // The returned pointer keeps the network's state alive for the rest of the call; null means
    // the network is gone, and callers then do nothing. The guard may throw, so callers come here
    // before changing any state.
    std::shared_ptr<Shared> use(std::string_view call) {
        auto net = mNet.lock();
        if (net) net->guard(call);
        return net;
    }
    void refresh() {
        if (engine::GameObject* v = mView.get()) v->setActive(mLoaded && mWanted && !mDestroyed);
    }
    // Clearing the handlers also releases whatever they captured, including a reference to this
    // banner that would keep it alive.
    void remove() {
        mDestroyed = true;
        if (auto net = mNet.lock()) net->screen.destroy(mView);
        onAdLoaded = nullptr;
        onAdFailedToLoad = nullptr;
    }

    std::weak_ptr<Shared> mNet;
    std::string mUnitId;
    engine::Ref<engine::GameObject> mView;
    int mGeneration = 0;
    bool mLoaded = false;
    bool mWanted = true;  // a loaded banner shows unless it has been hidden
    bool mDestroyed = false;
};

// The shared part of the interstitial and the rewarded video.
template <class Base>
class SimFullScreenAd : public Base, public std::enable_shared_from_this<SimFullScreenAd<Base>> {
  public:
    SimFullScreenAd(const std::shared_ptr<Shared>& net, std::string_view unitId,
                    const char* kindName)
        : mNet(net), mUnitId(unitId), mKind(kindName) {}

    void loadAd(const AdRequest&) override {
        auto net = use("loadAd");
        if (!net || mDestroyed) return;
        countLoad(*net);
        const int generation = ++mGeneration;
        std::weak_ptr<SimFullScreenAd> self = this->weak_from_this();
        auto answer = [self, generation] {
            auto me = self.lock();
            if (!me || me->mDestroyed || generation != me->mGeneration) return;
            auto n = me->mNet.lock();
            if (!n) return;
            if (auto error = n->loadOutcome(me->mUnitId)) {
                fire(me, &Base::onAdFailedToLoad, *error);
                return;
            }
            me->mLoaded = true;
            fire(me, &Base::onAdLoaded);
        };
        // Here the event fires before loadAd() returns, so the handler may call back into this ad
        // while the caller is still inside the load.
        if (net->settings.simulation.answerInsideCalls) {
            answer();
        } else {
            net->loop.after(net->settings.simulation.latencySeconds, std::move(answer));
        }
    }
    bool isLoaded() const override {
        auto net = mNet.lock();
        if (net) net->guard(fmt::format("{}.isLoaded", mKind));
        return net && mLoaded && !mDestroyed;
    }
    void show() override {
        auto net = use("show");
        if (!net || mDestroyed) return;
        std::weak_ptr<SimFullScreenAd> self = this->weak_from_this();
        // This lambda and failLater capture locals by reference, which works only because neither
        // outlives show(). The tasks they pass on may run later, so those capture self and error
        // by value.
        auto answer = [&](std::function<void()> task) {
            if (net->settings.simulation.answerInsideCalls) {
                task();
            } else {
                net->loop.post(std::move(task));
            }
        };
        auto failLater = [&](AdError error) {
            answer([self, error] {
                auto me = self.lock();
                if (me && !me->mDestroyed) fire(me, &Base::onAdFailedToShow, error);
            });
        };
        // Reasons are tried in this order, so an unloaded ad reports kNotReady even while another
        // ad shows. The two later refusals leave mLoaded set, and the same load can be shown on
        // another try.
        if (!mLoaded) return failLater({ad_error::kNotReady, "The ad is not loaded"});
        if (net->fullScreen.active())
            return failLater({ad_error::kAlreadyShowing, "Another ad is showing"});
        if (net->settings.simulation.failToShow)
            return failLater({ad_error::kInternal, "The ad failed to show (simulated)"});
        // One load is good for one show; a second show() needs a new load.
        mLoaded = false;
        ++net->counters.fullScreenShows;
        // The slot calls the first callback when the countdown reaches zero and posts the second
        // to the loop on closing, so a reward comes before the closed event.
        net->fullScreen.start(
            net->screen, net->loop, fmt::format("Ad {}", mKind),
            fmt::format("Test {} ({})", mKind, mUnitId), countdownSeconds(*net), waitingText(),
            net->settings.simulation.autoClose,
            [self] {
                if (auto me = self.lock(); me && !me->mDestroyed) me->countdownEnded();
            },
            [self] {
                if (auto me = self.lock(); me && !me->mDestroyed) fire(me, &Base::onAdClosed);
            },
            closesEarly());
        answer([self] {
            if (auto me = self.lock(); me && !me->mDestroyed) fire(me, &Base::onAdOpening);
        });
    }
    // Leaves a panel already on screen to run its course; its callbacks then see mDestroyed and
    // report nothing.
    void destroy() override {
        if (!use("destroy")) return;
        mDestroyed = true;
    }

  protected:
    virtual void countLoad(Shared& net) = 0;
    virtual double countdownSeconds(const Shared& net) const = 0;
    virtual std::string waitingText() const = 0;
    virtual void countdownEnded() {}
    virtual bool closesEarly() const { return false; }

    std::shared_ptr<Shared> use(std::string_view call) {
        auto net = mNet.lock();
        if (net) net->guard(fmt::format("{}.{}", mKind, call));
        return net;
    }

    std::weak_ptr<Shared> mNet;
    std::string mUnitId;
    const char* mKind;
    int mGeneration = 0;
    bool mLoaded = false;
    bool mDestroyed = false;
};

class SimInterstitial final : public SimFullScreenAd<InterstitialAd> {
  public:
    SimInterstitial(const std::shared_ptr<Shared>& net, std::string_view unitId)
        : SimFullScreenAd(net, unitId, "Interstitial") {}

  protected:
    void countLoad(Shared& net) override { ++net.counters.interstitialLoads; }
    double countdownSeconds(const Shared& net) const override {
        return net.settings.simulation.interstitialSeconds;
    }
    std::string waitingText() const override { return "Close in"; }
};

class SimRewarded final : public SimFullScreenAd<RewardedAd> {
  public:
    SimRewarded(const std::shared_ptr<Shared>& net, std::string_view unitId)
        : SimFullScreenAd(net, unitId, "Rewarded") {}

  protected:
    void countLoad(Shared& net) override { ++net.counters.rewardedLoads; }
    double countdownSeconds(const Shared& net) const override {
        return net.settings.simulation.rewardedSeconds;
    }
    std::string waitingText() const override { return "Reward in"; }
    // Runs from the full-screen tick, and only if the countdown ran out: with 5 seconds set,
    // closing after 3 drops this step.
    void countdownEnded() override {
        fire(shared_from_this(), &RewardedAd::onUserEarnedReward, Reward{"reward", 1});
    }
    // A player may give up on a rewarded video; it then pays nothing.
    bool closesEarly() const override { return true; }
};
}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(engine::World& world, AdSettings settings)
    : mShared(std::make_shared<Shared>(world, std::move(settings))) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

void SimulatedAdNetwork::initialize(std::string_view applicationId) {
    mShared->guard("initialize");
    mShared->applicationId = std::string(applicationId);
    mShared->initialized = true;
}

bool SimulatedAdNetwork::initialized() const {
    return mShared->initialized;
}

std::shared_ptr<BannerView> SimulatedAdNetwork::createBanner(std::string_view unitId, AdSize size,
                                                             AdPosition position) {
    mShared->guard("createBanner");
    // Shared ownership is required: loadAd() takes weak_from_this(), which would be empty for an
    // object no shared_ptr owns.
    return std::make_shared<SimBanner>(mShared, unitId, size, position);
}

std::shared_ptr<InterstitialAd> SimulatedAdNetwork::createInterstitial(std::string_view unitId) {
    mShared->guard("createInterstitial");
    return std::make_shared<SimInterstitial>(mShared, unitId);
}

std::shared_ptr<RewardedAd> SimulatedAdNetwork::createRewarded(std::string_view unitId) {
    mShared->guard("createRewarded");
    return std::make_shared<SimRewarded>(mShared, unitId);
}

TestUnitIds SimulatedAdNetwork::testUnitIds() const {
    return mShared->settings.testIds;
}

// Uses unscaled time in place of the float argument, so countdowns and latencies go on at time
// scale zero. The full-screen slot ticks first, so a closed step from an automatic close is
// already queued when the loop ticks.
void SimulatedAdNetwork::afterMovement(engine::World& world, float) {
    const double dt = world.time().unscaledDeltaTime;
    mShared->fullScreen.tick(dt);
    mShared->loop.tick(dt);
}

// Changes take effect where each value is read: latency at loadAd(), the outcome when the load
// reports, countdown length at show(). The seed is read only at construction.
SimulationSettings& SimulatedAdNetwork::simulation() {
    return mShared->settings.simulation;
}

const std::string& SimulatedAdNetwork::applicationId() const {
    return mShared->applicationId;
}

const SimulatedAdNetwork::Counters& SimulatedAdNetwork::counters() const {
    return mShared->counters;
}

// Null from the moment the panel closes, even while the closed event still waits in the loop.
AdPanel* SimulatedAdNetwork::showingPanel() const {
    return mShared->fullScreen.active() ? mShared->fullScreen.panel() : nullptr;
}

}  // namespace kits::ads
