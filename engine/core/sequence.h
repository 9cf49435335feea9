#pragma once
// Timed sequences: C++20 coroutines owned by a component. Inside one, `co_await` one of the
// waits below; each names its clock. A sequence's first part runs at once inside
// Component::startSequence; it ends when it returns, when it is stopped, or with its owner.
//
//     Sequence Typewriter::typeText() {
//         co_await wait::seconds(0.5f);
//         for (char c : mText) { mShown += c; co_await wait::seconds(0.07f); }
//     }

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;
class SequenceScheduler;
using SequenceId = std::uint64_t;

enum class WaitKind : std::uint8_t {
    ScaledSeconds,  // game time: stands still while the time scale is 0
    RealSeconds,    // real time
    Frame,          // the next frame's delayed-call phase
    EndOfFrame,     // after drawing, this frame
    PhysicsStep,    // after the next physics step
    Until,          // checked once a frame until the condition holds
};

class Sequence {
  public:
    struct promise_type {
        SequenceScheduler* scheduler = nullptr;
        Component* owner = nullptr;
        SequenceId id = 0;
        bool cancelled = false;
        bool running = false;
        // Set while the sequence runs on from a timed wait: the next wait of the same clock
        // counts from that wait's due time, so a string of waits keeps exact time however
        // the frames fall.
        bool resumedByTimer = false;
        WaitKind resumedClock = WaitKind::Frame;
        double resumedDue = 0;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& o) noexcept : mHandle(std::exchange(o.mHandle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    Handle release() { return std::exchange(mHandle, {}); }

  private:
    explicit Sequence(Handle h) : mHandle(h) {}
    Handle mHandle;
};

// The awaitable every wait returns.
struct Wait {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

namespace wait {
inline Wait seconds(double s) {
    return {WaitKind::ScaledSeconds, s, {}};
}
inline Wait realSeconds(double s) {
    return {WaitKind::RealSeconds, s, {}};
}
inline Wait frame() {
    return {WaitKind::Frame, 0, {}};
}
inline Wait endOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
inline Wait physicsStep() {
    return {WaitKind::PhysicsStep, 0, {}};
}
inline Wait until(std::function<bool()> condition) {
    return {WaitKind::Until, 0, std::move(condition)};
}
}  // namespace wait

}  // namespace engine
