/*
 * Keeps the seat whose entry volume the hero touches in mNear and makes the buttons follow it.
 * Enter and stay callbacks both end in refreshButtons, which switches only when mShown disagrees
 * with whether the hero flies. Exit and disabling drop the seat and undo the switch, and getIn
 * hands the recorded seat to the vehicle-control instance.
 */
#include "kits/vehicle/vehicle_entry.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "kits/vehicle/game_bridge.h"
#include "kits/vehicle/seat.h"
#include "kits/vehicle/vehicle_control.h"

namespace kits::vehicle {

using namespace engine;

Seat* EntryVolume::seat() const {
    return getComponentInParent<Seat>();
}

Seat* VehicleEntry::seatOf(physics::Collider& other) const {
    if (!other.isTrigger()) return nullptr;
    const EntryVolume* volume = other.getComponent<EntryVolume>();
    return volume ? volume->seat() : nullptr;
}

void VehicleEntry::onTriggerEnter(physics::Collider& other) {
    Seat* seat = seatOf(other);
    if (!seat) return;
    mNear = Ref<Seat>(seat);
    if (GameBridge* bridge = GameBridge::of(world()))
        if (GameBridge::Controller* c = bridge->activeController(world()))
            c->setCurrentVehicle(&seat->gameObject());
    refreshButtons();
}

void VehicleEntry::onTriggerStay(physics::Collider& other) {
    Seat* seat = seatOf(other);
    if (!seat) return;
    // Landing in a volume, or coming back from carrying, counts as coming near.
    if (mNear.get() != seat) {
        onTriggerEnter(other);
        return;
    }
    refreshButtons();
}

void VehicleEntry::onTriggerExit(physics::Collider& other) {
    Seat* seat = seatOf(other);
    // An exit from a volume other than the recorded one changes nothing: with B recorded, leaving
    // an overlapping A keeps B and its button.
    if (!seat || mNear.get() != seat) return;
    mNear.reset();
    // hideButtons also brings the fly button back, so it must run only if showButtons ran before.
    if (mShown) hideButtons();
}

void VehicleEntry::onDisable() {
    mNear.reset();
    if (mShown) hideButtons();
}

bool VehicleEntry::getIn() {
    Seat* seat = mNear.get();
    VehicleControl* control = VehicleControl::instance.get();
    if (!seat || !control) return false;
    return control->getIn(gameObject(), *seat);
}

// Stay callbacks repeat this check, so taking off or landing inside a volume switches the buttons
// too. Without a bridge the hero counts as not flying.
void VehicleEntry::refreshButtons() {
    const GameBridge* bridge = GameBridge::of(world());
    const bool flies = bridge && bridge->heroFlies();
    if (!flies && !mShown)
        showButtons();
    else if (flies && mShown)
        hideButtons();
}

void VehicleEntry::showButtons() {
    // Set even when no button object is found, so the search by name isn't repeated on each stay
    // callback.
    mShown = true;
    if (GameObject* button = world().findIncludingInactive(getInButtonName))
        button->setActive(true);
    if (GameBridge* bridge = GameBridge::of(world()))
        if (GameBridge::Controller* c = bridge->activeController(world()))
            if (GameObject* fly = c->flybutton()) fly->setActive(false);
}

void VehicleEntry::hideButtons() {
    mShown = false;
    if (GameObject* button = world().findIncludingInactive(getInButtonName))
        button->setActive(false);
    // The fly button comes back unless the hero has just been seated.
    if (CarSeat::inCar || BikeSeat::onBike) return;
    if (GameBridge* bridge = GameBridge::of(world()))
        if (GameBridge::Controller* c = bridge->activeController(world()))
            if (GameObject* fly = c->flybutton()) fly->setActive(true);
}

}  // namespace kits::vehicle
