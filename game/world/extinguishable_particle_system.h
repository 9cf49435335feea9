#pragma once
// ExtinguishableParticleSystem: a fire the hose puts out, on the fire object, which also
// carries the collider the water hits. Each "Extinguish" (one per water particle that hits)
// shrinks its flames (the first three particle systems of the object and its children) by
// 3 x the frame time; the share left of the first flame is the fire bar. When the first flame
// is gone the fire is out for good: the mission succeeds 3 s later, the hose button goes and
// the hose stops.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::fx {
class ParticleSystem;
}

namespace game::world {

class ExtinguishableParticleSystem : public engine::Component {
  public:
    // Percent of fire left on the fire hit last, 0..100; drives the fire bar. The gameplay
    // controllers set it to 0 at scene start, so a level without fire shows no bar.
    inline static float RemainingFire = 0;
    // Percent of that fire put out so far: what the fire popups show.
    inline static float Extinguesvalueonthis = 0;

    bool PerfromLast = false;
    // This fire is out; set once.
    bool ObjectiveComplete = false;
    // Start size of the first flame at start.
    float FireValue = 0;
    float multiplier = 1;
    // Switched off when the fire is out, if CrackingBox is set.
    std::vector<engine::Ref<engine::GameObject>> Identity;
    bool CrackingBox = false;
    // Every particle system of the fire and its children, in hierarchy order.
    std::vector<engine::Ref<engine::fx::ParticleSystem>> m_Systems;

    void onCreate() override;
    void onStart() override;

    // One water particle hit this fire.
    void Extinguish();

  private:
    void shrink(std::size_t flame, float by);
    void reportOut();
};

}  // namespace game::world
