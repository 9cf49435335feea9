/*
 * Advances the stamina bar and mirrors the fire level, one call per frame. The bar's fill is
 * itself the stamina value, while permission to sprint lives in BehaviourManager's static flags.
 */
#include "game/flow/mission_bars.h"

#include "engine/ui/image.h"
#include "game/player/fly_behaviour.h"
#include "game/world/extinguishable_particle_system.h"
#include "kits/behaviour/behaviour_manager.h"

namespace game::flow {

using kits::behaviour::BehaviourManager;

bool stepStamina(engine::ui::Image& bar, bool sprinting, float dt, player::FlyBehaviour* flight) {
    if (sprinting) {
        bar.setFillAmount(bar.fillAmount() - 0.3f * dt);
        // The flags change only on the step that reaches zero. A full bar lasts about 3.3 seconds
        // at this rate.
        if (bar.fillAmount() > 0) return false;
        BehaviourManager::sprint = false;
        BehaviourManager::canSprint = false;
        if (flight) flight->sprintFactor = 1;
        return true;
    }
    bar.setFillAmount(bar.fillAmount() + 0.1f * dt);
    // After emptying, 2 seconds of rest reach this threshold. Below it canSprint keeps its value,
    // so a sprint released at 0.1 remains allowed.
    if (bar.fillAmount() >= 0.2f) {
        BehaviourManager::canSprint = true;
        if (flight) flight->sprintFactor = 2;
    }
    if (bar.fillAmount() >= 1) {
        bar.setFillAmount(1);
        BehaviourManager::canSprint = true;
    }
    return false;
}

void showFireBar(const engine::Ref<engine::GameObject>& fireObject,
                 const engine::Ref<engine::ui::Image>& fireBar) {
    const float fire = world::ExtinguishableParticleSystem::RemainingFire;
    if (engine::GameObject* o = fireObject.get()) o->setActive(fire > 0);
    // The level is scaled as a percentage: 45 fills 0.45 of the bar.
    if (fire > 0)
        if (engine::ui::Image* bar = fireBar.get()) bar->setFillAmount(fire / 100.0f);
}

}  // namespace game::flow
