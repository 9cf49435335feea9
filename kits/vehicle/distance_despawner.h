#pragma once
// The distance despawner, on the root of a traffic vehicle or a crowd walker. While enabled
// it removes its object once the object is farther than `clearDistance` from the traffic
// manager's player and the player camera cannot see it, and takes 1 off the manager's
// matching live count, exactly once. A vehicle the hero drives or sits in is never removed.
// Traffic taken away by other means (a walker kicked down and carried off) is counted off
// all the same when it goes, unless its despawner was switched off (enemy vehicles).

#include "engine/core/component.h"

namespace kits::vehicle {

class DistanceDespawner : public engine::Component {
  public:
    enum class Kind { Automatic, Vehicle, Walker };

    float clearDistance = 150;
    // Automatic counts an object with an AI-vehicle component as a vehicle, else a walker.
    Kind kind = Kind::Automatic;

    // It has removed its object.
    bool cleared() const { return mCleared; }
    // The test of one frame, for whoever wants it now.
    bool shouldClear() const;
    // Removes its object now, whatever the distance, lowering the live count as a distance
    // removal does; a second call does nothing. Traffic that has stuck for good goes this way.
    void clear();

    void onFrame() override;
    void onDestroy() override;

  private:
    bool isVehicle() const;
    bool seenByPlayerCamera() const;
    void countOff();
    bool mCleared = false;
};

}  // namespace kits::vehicle
