/*
 * Picks the control mode by comparing running use counts instead of handling events. Each frame
 * the tracker reads the counts of device and touch uses, sets them against those it kept from the
 * frame before and switches on a change. With no change the mode stays, so one set through setMode
 * lasts until the next use.
 */
#include "kits/vehicle/control_mode.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/virtual_controls.h"
#include "kits/vehicle/vehicle_control.h"

namespace kits::vehicle {

namespace {

std::uint64_t touchUsesOf(engine::World& world) {
    const auto& input = world.ensureSystem<engine::input::Input>();
    const auto& kit = world.ensureSystem<engine::input::VirtualControls>();
    return input.touchUses() + kit.ownUses();
}

}  // namespace

ControlModeTracker::ControlModeTracker(engine::World& world) : mMode(VehicleControl::kKeyboard) {
    const auto& input = world.ensureSystem<engine::input::Input>();
    // A touch device starts on its screen's controls; a desktop on the keys.
    if (input.touchScreen()) mMode = VehicleControl::kTouch;
    // The starting counts are the baseline, so uses made before the tracker existed do not switch
    // the mode at its first sample.
    mDeviceUses = input.deviceUses();
    mTouchUses = touchUsesOf(world);
}

void ControlModeTracker::setMode(int mode) {
    if (mode == VehicleControl::kKeyboard || mode == VehicleControl::kTouch) mMode = mode;
}

void ControlModeTracker::sampleInput(engine::World& world) {
    const std::uint64_t device = world.ensureSystem<engine::input::Input>().deviceUses();
    const std::uint64_t touch = touchUsesOf(world);
    if (device != mDeviceUses)
        mMode = VehicleControl::kKeyboard;
    else if (touch != mTouchUses)
        mMode = VehicleControl::kTouch;
    // Both counts are stored whichever won; otherwise a touch made together with a key would look
    // new one frame later.
    mDeviceUses = device;
    mTouchUses = touch;
}

int controlModeOf(engine::World& world) {
    if (const auto* tracker = world.system<ControlModeTracker>()) return tracker->mode();
    return VehicleControl::currentControlMode();
}

}  // namespace kits::vehicle
