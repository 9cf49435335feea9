/*
 * Matches the hit spheres to the animator's layer 0 states on each frame; a missing or inactive
 * animator counts as not striking, so they go off.
 */
#include "scenes/hero/strike_hands.h"

#include <string_view>

#include "engine/anim/animator.h"
#include "engine/physics/sphere_collider.h"

namespace scenes::hero {

bool StrikeHands::striking(const engine::anim::Animator& animator) {
    auto strike = [](std::string_view state) {
        return state.starts_with("Punch") || state.starts_with("Kick") || state.starts_with("kick");
    };
    // The next state counts too, so a blend into a strike already turns the spheres on.
    return strike(animator.currentStateInfo(0).name) || strike(animator.nextStateInfo(0).name);
}

void StrikeHands::onFrame() {
    const engine::anim::Animator* a = animator.get();
    const bool on = a && a->isActiveAndEnabled() && striking(*a);
    for (const auto& s : spheres)
        if (engine::physics::SphereCollider* sphere = s.get(); sphere && sphere->enabled() != on)
            sphere->setEnabled(on);
}

}  // namespace scenes::hero
