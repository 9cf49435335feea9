#pragma once
// One full-screen ad on screen at a time, shared by both simulated networks' code: a panel
// whose countdown runs in real time, a countdown-ended step (the reward) and a closed step
// posted to the network's loop when the close button is pressed. Internal to kits/ads.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/random.h"
#include "kits/ads/ad_screen.h"
#include "kits/ads/ad_settings.h"
#include "kits/ads/simulated_loop.h"

namespace kits::ads {

// Whether a load is served: nothing when it is, the error it fails with otherwise.
inline std::optional<AdError> simulatedLoadOutcome(const SimulationSettings& s, engine::Random& r,
                                                   bool online, std::string_view unitId) {
    if (unitId.empty()) return AdError{ad_error::kInvalidRequest, "Ad unit id is empty"};
    if (!online) return AdError{ad_error::kNetwork, "Network error: the device is offline"};
    if (s.failToLoad) return AdError{ad_error::kInternal, "Internal error (simulated)"};
    const bool served = s.fillRate >= 1 || (s.fillRate > 0 && r.value() < s.fillRate);
    if (!served) return AdError{ad_error::kNoFill, "No fill"};
    return std::nullopt;
}

class SimulatedFullScreen {
  public:
    using Task = SimulatedLoop::Task;

    SimulatedFullScreen() = default;
    SimulatedFullScreen(const SimulatedFullScreen&) = delete;
    SimulatedFullScreen& operator=(const SimulatedFullScreen&) = delete;
    ~SimulatedFullScreen() {
        if (AdPanel* p = panel()) p->closeRequested = nullptr;
    }

    bool active() const { return mActive; }
    AdPanel* panel() const {
        engine::GameObject* o = mPanel.get();
        return o ? o->getComponent<AdPanel>() : nullptr;
    }

    void start(AdScreen& screen, SimulatedLoop& loop, std::string_view name, std::string_view label,
               double seconds, std::string waitingText, bool autoClose, Task countdownEnded,
               Task closed, bool closeEarly = false) {
        mScreen = &screen;
        mLoop = &loop;
        mActive = true;
        mEnded = false;
        mRemaining = seconds;
        mWaiting = std::move(waitingText);
        mAutoClose = autoClose;
        mCloseEarly = closeEarly;
        mCountdownEnded = std::move(countdownEnded);
        mClosed = std::move(closed);
        engine::GameObject& p = screen.makePanel(name, label);
        mPanel = p;
        if (auto* c = p.getComponent<AdPanel>()) {
            c->closeRequested = [this] { close(); };
            c->skippable = closeEarly;
        }
        AdScreen::showCountdown(p, mRemaining, false, mWaiting);
        p.setActive(true);
    }

    void tick(double realSeconds) {
        if (!mActive) return;
        if (!mPanel) {
            // The panel went away under us (the world is closing): end quietly.
            mActive = false;
            return;
        }
        if (!mEnded) {
            mRemaining = std::max(0.0, mRemaining - realSeconds);
            if (mRemaining <= 0) {
                mEnded = true;
                if (auto fn = std::move(mCountdownEnded)) fn();
            }
        }
        if (engine::GameObject* p = mPanel.get())
            AdScreen::showCountdown(*p, mRemaining, mEnded, mWaiting);
        if (mEnded && mAutoClose) close();
    }

    // The close button: the panel goes at once, the closed step runs at the next tick. Closed
    // early (when allowed), the countdown-ended step never runs.
    void close() {
        if (!mActive || (!mEnded && !mCloseEarly)) return;
        mActive = false;
        mCountdownEnded = nullptr;
        if (mScreen) mScreen->destroy(mPanel);
        if (mLoop && mClosed) mLoop->post(std::move(mClosed));
        mClosed = nullptr;
    }

  private:
    AdScreen* mScreen = nullptr;
    SimulatedLoop* mLoop = nullptr;
    engine::Ref<engine::GameObject> mPanel;
    bool mActive = false;
    bool mEnded = false;
    bool mAutoClose = false;
    bool mCloseEarly = false;
    double mRemaining = 0;
    std::string mWaiting;
    Task mCountdownEnded;
    Task mClosed;
};

}  // namespace kits::ads
