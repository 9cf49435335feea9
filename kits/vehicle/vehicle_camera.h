#pragma once
// The vehicle camera: on the camera's object, it follows the driven vehicle from behind and
// a little above, looking over it. Its enable flag switches it: the vehicle-control instance
// turns it on with the vehicle as target when the hero gets in and off when he gets out; cut
// scenes turn it off. It places the camera after everything has moved, smoothed over the
// frame's scaled time so it stands still during a pause.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace kits::vehicle {

class VehicleCamera : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    float distance = 7;       // behind the vehicle
    float height = 2.6f;      // above its origin
    float lookHeight = 1.0f;  // the point looked at, above its origin
    float followRate = 5;     // 1/s: how fast it closes on its place
    float turnRate = 3;       // 1/s: how fast it swings round behind a turning vehicle

    // Jumps to its place behind the target at once (no smoothing), e.g. on getting in.
    void snap();
    // Where it heads for now.
    engine::Vec3 desiredPosition() const;

    void onAfterMovement() override;

  private:
    engine::Vec3 mHeading{0, 0, 1};
    bool mSnapped = false;
};

}  // namespace kits::vehicle
