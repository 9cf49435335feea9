/*
 * Copies the seat's position and rotation to the rider each frame, and does nothing while either
 * reference is empty.
 */
#include "game/world/bike_driver.h"

namespace game::world {

void bikeDriver::onFrame() {
    engine::GameObject* rider = driver.get();
    engine::GameObject* seat = sitPoint.get();
    if (!rider || !seat) return;
    rider->transform().setPositionAndRotation(seat->transform().position(),
                                              seat->transform().rotation());
}

}  // namespace game::world
