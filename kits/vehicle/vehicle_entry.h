#pragma once
// Getting near a vehicle. EntryVolume marks a vehicle's entry volume: a trigger collider on
// the vehicle or a child of it (the vehicle root is the object of the seat above it).
// VehicleEntry sits on the hero; while it is enabled and the hero stands in an entry volume
// it writes the active controller's current vehicle and, unless the hero flies, shows the
// get-in button (the object named "getInButton") and hides the controller's fly button.
// Leaving the volume puts the buttons back. Disabling it (the hero carries someone) hides
// the get-in button: no getting in.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kits::vehicle {

class Seat;

class EntryVolume : public engine::Component {
  public:
    // The seat of the vehicle this volume belongs to.
    Seat* seat() const;
};

class VehicleEntry : public engine::Component {
  public:
    std::string getInButtonName = "getInButton";

    // The vehicle whose entry volume the hero stands in, or null.
    Seat* nearVehicle() const { return mNear.get(); }
    bool buttonShown() const { return mShown; }
    // The get-in button: the hero gets into the vehicle he stands by, through the
    // vehicle-control instance. False when there is none or it refuses.
    bool getIn();

    void onTriggerEnter(engine::physics::Collider& other) override;
    void onTriggerStay(engine::physics::Collider& other) override;
    void onTriggerExit(engine::physics::Collider& other) override;
    void onDisable() override;

  private:
    Seat* seatOf(engine::physics::Collider& other) const;
    void refreshButtons();
    void showButtons();
    void hideButtons();

    engine::Ref<Seat> mNear;
    bool mShown = false;
};

}  // namespace kits::vehicle
