#pragma once
// Seats: the driver's place of a vehicle, on the vehicle's root object. Its driving flag says
// whether anyone drives, the hero or a traffic driver; a vehicle with the flag clear is
// driverless and its physics controller brakes it to a stop. The class-wide in-car and
// on-bike flags are true while the hero is getting into or sits in a car (on a bike); only
// the vehicle-control instance changes them.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace kits::vehicle {

class Seat : public engine::Component {
  public:
    bool driving = false;
    // Where the hero sits; the vehicle root itself when empty.
    engine::Ref<engine::GameObject> sitPoint;
    // Where the hero steps out, in the vehicle's local space: beside the driver's door.
    engine::Vec3 exitOffset{-1.8f, 0, 0.2f};

    virtual bool isBike() const = 0;
    // The hero sits here.
    engine::GameObject* occupant() const { return mOccupant.get(); }
    bool occupied() const { return occupant() != nullptr; }

    // For the vehicle-control instance: the hero is seated or has left; sets the class-wide
    // flag of this kind of seat.
    void takeHero(engine::GameObject& hero);
    void releaseHero();
    engine::Transform& sitTransform() const;

    void onDestroy() override;

  protected:
    virtual void setHeroFlag(bool aboard) = 0;

  private:
    engine::Ref<engine::GameObject> mOccupant;
};

class CarSeat : public Seat {
  public:
    inline static bool inCar = false;
    bool isBike() const override { return false; }

  protected:
    void setHeroFlag(bool aboard) override { inCar = aboard; }
};

class BikeSeat : public Seat {
  public:
    inline static bool onBike = false;
    bool isBike() const override { return true; }

  protected:
    void setHeroFlag(bool aboard) override { onBike = aboard; }
};

}  // namespace kits::vehicle
