#pragma once
// Delayed calls by name, in scaled game time: due calls run in the frame's delayed-call
// phase, they wait while the time scale is 0, and they are dropped with their owner.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

class DelayedCalls {
  public:
    void add(const void* owner, std::string name, double due, double interval,
             std::function<void()> fn);
    void cancel(const void* owner, std::string_view name);
    void cancelAll(const void* owner);
    bool pending(const void* owner, std::string_view name) const;
    bool pending(const void* owner) const;
    std::size_t count() const;
    // Runs every call due at `now`, in order of due time, then of scheduling.
    void runDue(double now);

  private:
    struct Call {
        const void* owner;
        std::string name;
        double due;
        double interval;  // < 0: once
        std::uint64_t order;
        // Shared so a repeating call can run while the list grows, without a copy.
        std::shared_ptr<std::function<void()>> fn;
        bool dead = false;
    };
    std::vector<Call> mCalls;
    std::vector<std::size_t> mDue;
    std::uint64_t mNextOrder = 0;
    bool mRunning = false;
};

}  // namespace engine
