/*
 * Keeps named on-screen axes and buttons and blends them with engine bindings of the same name.
 * Axis writes take effect at once, and the blend is worked out when read. Button writes go into
 * own, and sample() combines that with the engine button into merged, which the button queries
 * read. Names never pressed or released here are answered by the engine alone.
 */
#include "engine/input/virtual_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine::input {

const VirtualControls::Axis* VirtualControls::findAxis(std::string_view name) const {
    for (const Axis& a : mAxes)
        if (a.name == name) return &a;
    return nullptr;
}

const VirtualControls::Button* VirtualControls::findButton(std::string_view name) const {
    for (const Button& b : mButtons)
        if (b.name == name) return &b;
    return nullptr;
}

VirtualControls::Button& VirtualControls::button(std::string_view name) {
    for (Button& b : mButtons)
        if (b.name == name) return b;
    // Growing the list can move its elements, so a returned reference lasts only until the next
    // new name.
    mButtons.push_back(Button{std::string(name), {}, {}});
    return mButtons.back();
}

const Input* VirtualControls::engineInput() const {
    if (mInput) return mInput;
    return mWorld ? mWorld->system<Input>() : nullptr;
}

void VirtualControls::setAxis(std::string_view name, float value) {
    // NaN and infinity become 0, which reads as a centred stick.
    value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    for (Axis& a : mAxes)
        if (a.name == name) {
            // Counts changes to a new non-zero value; re-sending the same position or centring the
            // stick does not count as use.
            if (value != 0 && value != a.value) ++mOwnUses;
            a.value = value;
            return;
        }
    if (value != 0) ++mOwnUses;
    mAxes.push_back(Axis{std::string(name), value});
}

float VirtualControls::axis(std::string_view name) const {
    float own = 0;
    if (const Axis* a = findAxis(name)) own = a->value;
    // The larger deflection wins and keeps its sign: 0.3 on screen against -0.8 from the engine
    // gives -0.8. On a tie the on-screen value stays.
    if (const Input* in = engineInput())
        if (auto engine = in->findAxis(name); engine && std::abs(*engine) > std::abs(own))
            return *engine;
    return own;
}

bool VirtualControls::hasAxis(std::string_view name) const {
    return findAxis(name) != nullptr;
}

void VirtualControls::pressButton(std::string_view name) {
    ++mOwnUses;
    button(name).own.down();
}

void VirtualControls::releaseButton(std::string_view name) {
    button(name).own.up();
}

bool VirtualControls::buttonHeld(std::string_view name) const {
    if (const Button* b = findButton(name)) return b->merged.held();
    const Input* in = engineInput();
    const HeldEdges* e = in ? in->findButton(name) : nullptr;
    return e && e->held();
}

bool VirtualControls::buttonPressed(std::string_view name) const {
    if (const Button* b = findButton(name)) return b->merged.pressed();
    const Input* in = engineInput();
    const HeldEdges* e = in ? in->findButton(name) : nullptr;
    return e && e->pressed();
}

bool VirtualControls::buttonReleased(std::string_view name) const {
    if (const Button* b = findButton(name)) return b->merged.released();
    const Input* in = engineInput();
    const HeldEdges* e = in ? in->findButton(name) : nullptr;
    return e && e->released();
}

bool VirtualControls::hasButton(std::string_view name) const {
    return findButton(name) != nullptr;
}

void VirtualControls::releaseAll() {
    for (Button& b : mButtons)
        b.own.up();
    for (Axis& a : mAxes)
        a.value = 0;
}

void VirtualControls::sampleInput(World& world) {
    if (!mExternal) sampleFrame(world);
}

void VirtualControls::sampleFrame(World& world) {
    // One sample per frame, whoever calls first; another would move the button edges on too early.
    if (world.time().frameCount == mWorldFrame) return;
    mWorldFrame = world.time().frameCount;
    // Engine buttons this kit follows must be this frame's.
    if (Input* in = world.system<Input>()) in->sampleInput(world);
    sample();
}

void VirtualControls::sample() {
    const Input* in = engineInput();
    for (Button& b : mButtons) {
        b.own.sample();
        const HeldEdges* engine = in ? in->findButton(b.name) : nullptr;
        // Held while either source holds it, so lifting the finger while the bound key is still
        // down does not release the button.
        b.merged.update(b.own.held() || (engine && engine->held()));
    }
}

}  // namespace engine::input
