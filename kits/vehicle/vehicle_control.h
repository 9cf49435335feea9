#pragma once
// The vehicle-control instance: the single component, on the gameplay HUD's object, that
// puts the hero into a vehicle, drives it from the player's controls and lets him out.
//
// Getting in hides the hero and keeps him at the seat, sets the driving flag and the seat's
// in-car or on-bike flag, makes an AI vehicle player-driven (status 3), hands the HUD on the
// same object waitUIEnable, hides the get-in button, shows the controller's get-out button
// and puts the vehicle camera behind the vehicle. Getting out is refused while the re-entry
// timer runs; otherwise it calls waitUIDisable, clears the driving flag, sets the timer to
// 3 s (counted down in game time) and the hero steps out beside the vehicle, which is left
// parked with its engine off.
//
// Control mode 1 drives with the engine's axes "Vertical" (throttle; backward brakes, then
// reverses) and "Horizontal" (steering); mode 2 with the on-screen controls of the joystick
// kit: buttons "Accelerate" and "Brake" and the axis "SteerAxis".

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace kits::vehicle {

class Seat;
class VehicleCamera;
class VehiclePhysics;

class VehicleControl : public engine::Component {
  public:
    inline static engine::Ref<VehicleControl> instance;

    static constexpr int kKeyboard = 1;
    static constexpr int kTouch = 2;
    int controlMode = kKeyboard;

    bool driving = false;
    float reentryTimer = 0;
    float reentryDelay = 3;

    std::string getInButtonName = "getInButton";
    std::string throttleAxis = "Vertical";
    std::string steeringAxis = "Horizontal";
    std::string accelerateButton = "Accelerate";
    std::string brakeButton = "Brake";
    std::string steerAxis = "SteerAxis";
    // The vehicle camera to use; when empty, the one on the traffic manager's camera.
    engine::Ref<VehicleCamera> vehicleCamera;

    // The live instance's control mode, 1 when there is none.
    static int currentControlMode();

    // Seats the hero in the seat's vehicle. False when already driving or the seat is taken.
    bool getIn(engine::GameObject& hero, Seat& seat);
    // The get-in button: into the vehicle the hero's entry component stands by.
    bool getInVehicle();
    // The get-out request.
    bool getOutVehicle();

    Seat* seat() const { return mSeat.get(); }
    engine::GameObject* hero() const { return mHero.get(); }
    engine::GameObject* vehicle() const;
    // This frame's pedal (-1..1) and steering (-1..1) from the player's controls.
    engine::Vec2 readControls() const;

    void onCreate() override;
    void onDestroy() override;
    void onFrame() override;
    void onAfterMovement() override;

  private:
    void leave();
    void placeHeroAtSeat();
    void stepOut(engine::GameObject& hero, engine::GameObject* vehicle);
    VehicleCamera* camera() const;
    void setButton(engine::GameObject* button, bool on);

    engine::Ref<engine::GameObject> mHero;
    engine::Ref<Seat> mSeat;
    engine::Vec3 mLastSeatPosition{0};
    engine::Quat mLastSeatRotation{1, 0, 0, 0};
    float mHeroLift = 0;
    bool mWarnedMode = false;
};

}  // namespace kits::vehicle
