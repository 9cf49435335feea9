#pragma once
// PointOnWorldf: the numbers that pop up where the hose's water hits a fire, showing how much
// of it is put out. While the water hits a fire with the hose button held it shows one at
// once and then one every 0.5 s, each a fresh copy of the popup template on the canvas,
// placed over the hit on screen, in whole percent; the popup hides itself (FloatingText) and
// stays, hidden.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace game::world {

class PointOnWorldf : public engine::Component {
  public:
    // The screen canvas that receives the popups.
    engine::Ref<engine::GameObject> Canvas;
    // Popup template: a text with a FloatingText.
    std::string Hitpoint_Canvas;
    // The inactive copy of the template made at start.
    engine::Ref<engine::GameObject> _hitpoint_Canvas;
    // A new popup may be shown.
    bool timerfalse = true;

    void onStart() override;
    void onFrame() override;
    void ShowDamageOnCanvas(const engine::Vec3& hitpoint);

  private:
    engine::Sequence timer();
};

}  // namespace game::world
