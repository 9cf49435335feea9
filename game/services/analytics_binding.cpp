/*
 * Lists the live bindings in order of construction; current gives the newest one's world, or null
 * when none is left.
 */
#include "game/services/analytics_binding.h"

#include <algorithm>

namespace game::services {

AnalyticsBinding::AnalyticsBinding(engine::World& world) : mWorld(world) {
    sBindings.push_back(this);
}

AnalyticsBinding::~AnalyticsBinding() {
    std::erase(sBindings, this);
}

engine::World* AnalyticsBinding::current() {
    return sBindings.empty() ? nullptr : &sBindings.back()->mWorld;
}

}  // namespace game::services
