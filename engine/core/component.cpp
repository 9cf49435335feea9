/*
 * Drives a component from creation through going live to destruction, and routes its named
 * operations, delayed calls and sequences. refreshLive compares the wanted state with mLive and
 * runs only the hooks needed to close the gap. Delayed calls and sequences are kept by the World
 * with this component as their owner key, and beginDestroy uses that key to end them. Calls by
 * name look in mOperations, both at once and when a delayed call falls due.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/sequence.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return mObject->transform();
}
World& Component::world() const {
    return mObject->world();
}
const std::string& Component::name() const {
    return mObject->name();
}

void Component::setEnabled(bool on) {
    if (mEnabled == on) return;
    mEnabled = on;
    refreshLive();
}

bool Component::isActiveAndEnabled() const {
    // Live, not merely flagged: a component whose disabled hook has run reads false while the
    // rest of its object is still being taken down, and so does every component of an object
    // being deactivated, before its own disabled hook.
    return mLive && !mDestroyed && mObject->activeInHierarchy();
}

void Component::refreshLive() {
    if (mDestroyed) return;
    const bool objectActive = mObject->activeInHierarchy();
    // While a batch is open, a component not yet created only queues itself and runs no hooks
    // here. One already created skips the queue and changes state at once.
    if (!mCreated && world().mBatchDepth > 0) {
        world().mBatched.emplace_back(this);
        return;
    }
    if (objectActive && !mCreated) {
        mCreated = true;
        onCreate();
        // The create hook may have destroyed this component, in which case it must not go live.
        if (mDestroyed) return;
    }
    // Activity is read again, not taken from objectActive, because the create hook may have
    // switched the object off.
    const bool shouldLive = mEnabled && mObject->activeInHierarchy();
    if (shouldLive && !mLive) {
        // Set before the hook runs, so a setEnabled(false) inside onEnable finds a live component
        // and runs onDisable.
        mLive = true;
        world().registerLive(*this);
        onEnable();
    } else if (!shouldLive && mLive) {
        mLive = false;
        world().unregisterLive(*this);
        onDisable();
    }
    // Sequences end when their object goes inactive, as they would with their component.
    if (!objectActive && mCreated) world().sequences().stopOwnedBy(this);
}

void Component::beginDestroy() {
    if (mDestroyed) return;
    if (mLive) {
        mLive = false;
        world().unregisterLive(*this);
        onDisable();
    }
    if (mCreated) onDestroy();
    mDestroyed = true;
    ++GameObject::sComponentChanges;
    // getComponent remembers its answers and skips destroyed components only while searching, so
    // an answer remembered earlier could still name this one.
    mObject->forgetLookups();
    World& w = world();
    // Cancelled after the hooks, since mDestroyed is still false while they run and they can
    // schedule new calls.
    w.delayedCalls().cancelAll(this);
    w.sequences().stopOwnedBy(this);
    w.unregisterLive(*this);
    mLifetime.end();
}

void Component::defineOperation(std::string name, std::function<void()> fn) {
    defineMessage(std::move(name), [f = std::move(fn)](const std::any&) { f(); });
}

void Component::defineMessage(std::string name, std::function<void(const std::any&)> fn) {
    auto shared = std::make_shared<const std::function<void(const std::any&)>>(std::move(fn));
    // A name already defined keeps its place and takes the new function, so names stay unique.
    for (auto& op : mOperations)
        if (op.name == name) {
            op.fn = std::move(shared);
            return;
        }
    mOperations.push_back({std::move(name), std::move(shared)});
}

bool Component::handles(std::string_view name) const {
    return std::any_of(mOperations.begin(), mOperations.end(),
                       [&](const NamedOperation& op) { return op.name == name; });
}

bool Component::callOperation(std::string_view name, const std::any& arg) {
    for (auto& op : mOperations)
        if (op.name == name) {
            const auto fn = op.fn;  // the operation may redefine itself
            (*fn)(arg);
            return true;
        }
    return false;
}

void Component::invoke(std::string_view operation, float delaySeconds) {
    if (!handles(operation)) {
        world().log().warn("{} has no operation {} to call later", name(), operation);
        return;
    }
    // The view may not outlive this call, so the name is copied. The lambda looks the operation up
    // when due, so a later redefinition is what runs.
    std::string opName(operation);
    invoke(opName, delaySeconds, [this, opName] { callOperation(opName); });
}

void Component::invoke(std::string name, float delaySeconds, std::function<void()> fn) {
    if (mDestroyed) return;
    // A negative interval marks a call that runs once.
    world().delayedCalls().add(this, std::move(name), world().time().time + delaySeconds, -1.0,
                               std::move(fn));
}

void Component::invokeRepeating(std::string_view operation, float delaySeconds, float rateSeconds) {
    if (!handles(operation)) {
        world().log().warn("{} has no operation {} to repeat", name(), operation);
        return;
    }
    std::string opName(operation);
    invokeRepeating(opName, delaySeconds, rateSeconds, [this, opName] { callOperation(opName); });
}

void Component::invokeRepeating(std::string name, float delaySeconds, float rateSeconds,
                                std::function<void()> fn) {
    if (mDestroyed) return;
    // A repeating call needs a positive rate, or it would run forever within one frame.
    const double rate = rateSeconds > 0 ? rateSeconds : world().time().fixedDeltaTime;
    // At time 10 with delay 2 and rate 0.5, runs fall due at 12, 12.5 and 13.
    world().delayedCalls().add(this, std::move(name), world().time().time + delaySeconds, rate,
                               std::move(fn));
}

void Component::cancelInvoke(std::string_view name) {
    world().delayedCalls().cancel(this, name);
}
void Component::cancelInvoke() {
    world().delayedCalls().cancelAll(this);
}
bool Component::isInvoking(std::string_view name) const {
    return world().delayedCalls().pending(this, name);
}
bool Component::isInvoking() const {
    return world().delayedCalls().pending(this);
}

SequenceId Component::startSequence(Sequence sequence) {
    if (mDestroyed || !mObject->activeInHierarchy()) {
        world().log().warn("{} cannot start a sequence while inactive", name());
        return 0;
    }
    return world().sequences().start(this, std::move(sequence));
}

void Component::stopSequence(SequenceId id) {
    world().sequences().stop(id);
}
void Component::stopAllSequences() {
    world().sequences().stopOwnedBy(this);
}

}  // namespace engine
