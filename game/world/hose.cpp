#include "game/world/hose.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/input/input.h"

namespace game::world {

void Hose::onStart() {
    m_Power = minPower;
    // A hold left over from a scene that went while the button was down.
    Hosing = false;
    iscolliding = false;
}

void Hose::onFrame() {
    const float target = Hosing ? maxPower : minPower;
    const float follow = std::clamp(world().time().deltaTime * changeSpeed, 0.0f, 1.0f);
    m_Power += (target - m_Power) * follow;

    if (world().ensureSystem<engine::input::Input>().keyPressed(engine::input::Key::Digit1))
        if (auto* jet = systemRenderer.get()) jet->setRendered(!jet->rendered());

    // A little above rest speed, so the jet dries up as it falls back after a release.
    const bool spraying = m_Power > minPower * 1.1f;
    for (const auto& ref : hoseWaterSystems) {
        if (auto* jet = ref.get()) {
            jet->setStartSpeed(m_Power);
            jet->setEmissionEnabled(spraying);
        }
    }
}

}  // namespace game::world
