/*
 * Collects drag distances per named axis and publishes them once per frame. Motion adds up in
 * pending, sample() moves it to value, and axis() answers from the pin, then the pad's value, then
 * the engine's axis, then 0. Axes come into being when first written.
 */
#include "engine/input/touch_controls.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine::input {

TouchControls::Axis& TouchControls::entry(std::string_view name) {
    for (Axis& a : mAxes)
        if (a.name == name) return a;
    // May reallocate mAxes, so references from entry() must not be kept across calls.
    mAxes.push_back(Axis{std::string(name), 0, 0, std::nullopt});
    return mAxes.back();
}

const TouchControls::Axis* TouchControls::find(std::string_view name) const {
    for (const Axis& a : mAxes)
        if (a.name == name) return &a;
    return nullptr;
}

const Input* TouchControls::engineInput() const {
    if (mInput) return mInput;
    return mWorld ? mWorld->system<Input>() : nullptr;
}

float TouchControls::axis(std::string_view name) const {
    float own = 0;
    if (const Axis* a = find(name)) {
        // A pin of 0 still counts and hides both pad and engine.
        if (a->pinned) return *a->pinned;
        own = a->value;
    }
    if (own != 0) return own;
    if (const Input* in = engineInput())
        if (auto engine = in->findAxis(name)) return *engine;
    return 0;
}

bool TouchControls::hasAxis(std::string_view name) const {
    return find(name) != nullptr;
}

void TouchControls::addPadMotion(std::string_view name, float amount) {
    if (std::isfinite(amount)) entry(name).pending += amount;
}

void TouchControls::setAxis(std::string_view name, float value) {
    entry(name).pinned = std::isfinite(value) ? value : 0.0f;
}

void TouchControls::clearAxis(std::string_view name) {
    for (Axis& a : mAxes)
        if (a.name == name) a.pinned.reset();
}

void TouchControls::sampleInput(World& world) {
    if (!mExternal) sampleFrame(world);
}

void TouchControls::sampleFrame(World& world) {
    // A second sample in the same frame would replace the value with the already emptied pending
    // sum, losing the motion.
    if (world.time().frameCount == mWorldFrame) return;
    mWorldFrame = world.time().frameCount;
    sample();
}

void TouchControls::sample() {
    for (Axis& a : mAxes) {
        a.value = a.pending;
        a.pending = 0;
    }
}

}  // namespace engine::input
