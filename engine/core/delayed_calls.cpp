#include "engine/core/delayed_calls.h"

#include <algorithm>

namespace engine {

// Delays come in as floats; a small tolerance keeps "0.5 s" at exactly 30 frames of 1/60 s.
constexpr double kDueTolerance = 1e-6;

void DelayedCalls::add(const void* owner, std::string name, double due, double interval,
                       std::function<void()> fn) {
    mCalls.push_back({owner, std::move(name), due, interval, mNextOrder++,
                      std::make_shared<std::function<void()>>(std::move(fn)), false});
}

void DelayedCalls::cancel(const void* owner, std::string_view name) {
    for (auto& c : mCalls)
        if (c.owner == owner && c.name == name) c.dead = true;
}

void DelayedCalls::cancelAll(const void* owner) {
    for (auto& c : mCalls)
        if (c.owner == owner) c.dead = true;
}

bool DelayedCalls::pending(const void* owner, std::string_view name) const {
    return std::any_of(mCalls.begin(), mCalls.end(), [&](const Call& c) {
        return !c.dead && c.owner == owner && c.name == name;
    });
}

bool DelayedCalls::pending(const void* owner) const {
    return std::any_of(mCalls.begin(), mCalls.end(),
                       [&](const Call& c) { return !c.dead && c.owner == owner; });
}

std::size_t DelayedCalls::count() const {
    return static_cast<std::size_t>(
        std::count_if(mCalls.begin(), mCalls.end(), [](const Call& c) { return !c.dead; }));
}

void DelayedCalls::runDue(double now) {
    if (mRunning) return;
    mRunning = true;
    // Calls made while running are not due before the next frame's phase.
    const std::size_t existing = mCalls.size();
    mDue.clear();
    for (std::size_t i = 0; i < existing; ++i)
        if (!mCalls[i].dead && mCalls[i].due <= now + kDueTolerance) mDue.push_back(i);
    std::sort(mDue.begin(), mDue.end(), [&](std::size_t a, std::size_t b) {
        const Call& ca = mCalls[a];
        const Call& cb = mCalls[b];
        return ca.due != cb.due ? ca.due < cb.due : ca.order < cb.order;
    });
    for (std::size_t idx : mDue) {
        if (mCalls[idx].dead) continue;
        // Copy what we need: the call may add calls (growing the vector) or cancel itself.
        std::shared_ptr<std::function<void()>> fn = mCalls[idx].fn;
        if (mCalls[idx].interval < 0) {
            mCalls[idx].dead = true;
        } else {
            // A repeating call runs at most once a frame, however far behind it is.
            do
                mCalls[idx].due += mCalls[idx].interval;
            while (mCalls[idx].due <= now + kDueTolerance);
        }
        (*fn)();
    }
    mCalls.erase(std::remove_if(mCalls.begin(), mCalls.end(), [](const Call& c) { return c.dead; }),
                 mCalls.end());
    mRunning = false;
}

}  // namespace engine
