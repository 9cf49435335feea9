#pragma once
// FloatingText: a popup that hides itself. The first time it shows, it jumps by a random
// offset (so popups in a row do not sit on one another) and hides DestroyTime seconds later.
// It acts at that first showing only; a popup shown again stays until something hides it.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game::world {

class FloatingText : public engine::Component {
  public:
    // Seconds until the popup hides itself.
    float DestroyTime = 1;
    // Largest random offset per axis.
    engine::Vec3 RandomizeIntensity{0, 0, 0};

    void onCreate() override;
    void onStart() override;
    void disableObject();
};

}  // namespace game::world
