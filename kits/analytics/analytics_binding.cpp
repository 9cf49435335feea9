/*
 * Counts the holds on each World's binding and lists the bound ones in a static vector, from whose
 * back current takes its World. A Hold retains when built and releases once through reset; moving
 * it hands the pointer on and leaves the count alone.
 */
#include "kits/analytics/analytics_binding.h"

#include <algorithm>
#include <utility>

#include "engine/core/world.h"

namespace kits::analytics {

AnalyticsBinding::AnalyticsBinding(engine::World& world) : mWorld(world) {}

AnalyticsBinding::~AnalyticsBinding() {
    // A World going away takes its binding with it, held or not.
    std::erase(sBound, this);
}

void AnalyticsBinding::retain() {
    // Bound anew, it is the newest: to the top.
    std::erase(sBound, this);
    sBound.push_back(this);
    ++mHolds;
}

void AnalyticsBinding::release() {
    // With two holds, the first release leaves the count at 1 and the binding keeps its place in
    // the list; the second removes it.
    if (mHolds > 0 && --mHolds == 0) std::erase(sBound, this);
}

engine::World* AnalyticsBinding::current() {
    return sBound.empty() ? nullptr : &sBound.back()->mWorld;
}

AnalyticsBinding::Hold::Hold(engine::World& world)
    : mBinding(&world.ensureSystem<AnalyticsBinding>()) {
    mBinding->retain();
}

AnalyticsBinding::Hold::Hold(Hold&& other) noexcept
    : mBinding(std::exchange(other.mBinding, nullptr)) {}

AnalyticsBinding::Hold& AnalyticsBinding::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // The old hold is released first, or its count would never come down.
        reset();
        mBinding = std::exchange(other.mBinding, nullptr);
    }
    return *this;
}

AnalyticsBinding::Hold::~Hold() {
    reset();
}

void AnalyticsBinding::Hold::reset() {
    if (mBinding) std::exchange(mBinding, nullptr)->release();
}

}  // namespace kits::analytics
