/*
 * Holds the ownership and error handling of a coroutine frame, and hands its waits to the
 * scheduler. A Sequence destroys its frame unless release has passed it on.
 */
#include "engine/core/sequence.h"

#include <cstdio>

#include "engine/core/component.h"
#include "engine/core/sequence_scheduler.h"
#include "engine/core/world.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
    // A failing sequence ends; the game goes on and the log says why.
    try {
        // Rethrowing is how the handlers below get at the exception's type.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        if (owner) owner->world().log().error("Sequence of {} failed: {}", owner->name(), e.what());
    } catch (...) {
        if (owner) owner->world().log().error("Sequence of {} failed", owner->name());
    }
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (mHandle) mHandle.destroy();
        mHandle = std::exchange(o.mHandle, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (mHandle) mHandle.destroy();
}

// The coroutine already counts as suspended here, so its handle may be stored.
void Wait::await_suspend(Sequence::Handle h) {
    h.promise().scheduler->enqueue(h, *this);
}

}  // namespace engine
