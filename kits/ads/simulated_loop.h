#pragma once
// Deferred work of a simulated ad network: what is posted runs at the next tick, timers
// count real seconds. Ticks come from the network's System once a frame, on the main loop
// thread, so SDK events never arrive inside the call that caused them.

#include <functional>
#include <vector>

namespace kits::ads {

class SimulatedLoop {
  public:
    using Task = std::function<void()>;

    void post(Task task) { mPosted.push_back(std::move(task)); }
    // Runs at the first tick after `seconds` of real time have passed (at least one tick on).
    void after(double seconds, Task task) { mTimers.push_back({seconds, std::move(task)}); }

    void tick(double realSeconds) {
        // Work added while this tick runs waits for the next one.
        std::vector<Task> due;
        for (std::size_t i = 0; i < mTimers.size();) {
            mTimers[i].remaining -= realSeconds;
            if (mTimers[i].remaining <= 0) {
                due.push_back(std::move(mTimers[i].task));
                mTimers.erase(mTimers.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        std::vector<Task> posted;
        posted.swap(mPosted);
        for (auto& t : posted)
            t();
        for (auto& t : due)
            t();
    }

    bool idle() const { return mPosted.empty() && mTimers.empty(); }

  private:
    struct Timer {
        double remaining;
        Task task;
    };
    std::vector<Task> mPosted;
    std::vector<Timer> mTimers;
};

}  // namespace kits::ads
