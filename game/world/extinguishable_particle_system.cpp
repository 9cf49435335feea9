/*
 * Shrinks a fire under water hits and works out how much of it is left. onStart gathers the
 * particle systems and keeps the first one's start size as the full measure, so it has to run
 * before any hit counts. After that, each Extinguish call shrinks the flames, refreshes the static
 * percentages and the hose's contact flag, and hands over to reportOut once the first flame
 * reaches zero.
 */
#include "game/world/extinguishable_particle_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/mission_controller.h"
#include "game/state/prefs.h"
#include "game/world/hose.h"

namespace game::world {

namespace {

constexpr std::size_t kFlames = 3;
// Start size lost per hit, per second of frame time.
constexpr float kShrinkRate = 3;

bool careerMode(engine::World& world) {
    return world.prefs().getInt(state::prefs::kCareerMode) == state::prefs::kCareerModeOn;
}

// The hose button as the controller of the current mode saw it. Free mode keeps no flag of
// its own: its Hosingtrue and Hosingfalse set the hose's.
bool inputGiven(engine::World& world) {
    return careerMode(world) ? flow::CareerGamePlayManager::Inputgiven : Hose::Hosing;
}

}  // namespace

void ExtinguishableParticleSystem::onCreate() {
    defineOperation("Extinguish", [this] { Extinguish(); });
}

void ExtinguishableParticleSystem::onStart() {
    Hose::iscolliding = false;
    m_Systems.clear();
    for (engine::fx::ParticleSystem* s :
         gameObject().getComponentsInChildren<engine::fx::ParticleSystem>(true))
        m_Systems.emplace_back(s);
    if (m_Systems.empty()) {
        world().log().warn("Fire '{}' has no particle system; the water cannot put it out",
                           gameObject().name());
        return;
    }
    FireValue = m_Systems[0]->startSize();
    // Written as a negated comparison so that a NaN size is caught as well as zero. Extinguish
    // makes the same test before it divides by FireValue.
    if (!(FireValue > 0))
        world().log().warn("Fire '{}' starts with no flame; the water cannot put it out",
                           gameObject().name());
}

void ExtinguishableParticleSystem::shrink(std::size_t flame, float by) {
    // A fire may have fewer than three systems; the missing ones are skipped.
    if (flame >= m_Systems.size()) return;
    if (auto* s = m_Systems[flame].get()) s->setStartSize(std::max(0.0f, s->startSize() - by));
}

void ExtinguishableParticleSystem::Extinguish() {
    // Water may go on hitting a fire that is out; returning here keeps the success from being
    // reported twice.
    if (ObjectiveComplete) {
        Hose::iscolliding = false;
        return;
    }
    engine::fx::ParticleSystem* first = m_Systems.empty() ? nullptr : m_Systems[0].get();
    if (!first || !(FireValue > 0)) return;  // said once at start

    const float by = kShrinkRate * world().time().deltaTime;
    shrink(0, by);
    // With a start size of 2 and a 0.02 s frame, the first hit takes 0.06, so 1.94 / 2 * 100
    // leaves 97 percent and 3 percent is put out.
    RemainingFire = first->startSize() / FireValue * 100;
    if (RemainingFire >= 0) Extinguesvalueonthis = 100 - RemainingFire;
    for (std::size_t flame = 1; flame < kFlames; ++flame)
        shrink(flame, by);
    Hose::iscolliding = inputGiven(world());

    // The first flame alone decides; larger ones after it do not delay the end.
    if (first->startSize() > 0) return;
    ObjectiveComplete = true;
    reportOut();
    if (CrackingBox)
        for (const auto& ref : Identity)
            if (engine::GameObject* o = ref.get()) o->setActive(false);
}

void ExtinguishableParticleSystem::reportOut() {
    world().log().info("Fire '{}' is out", gameObject().name());
    if (careerMode(world())) {
        if (auto* career = flow::CareerGamePlayManager::instance.get()) {
            career->successAfter(3);
            if (engine::GameObject* button = career->fireButton.get()) button->setActive(false);
            career->Hosingfalse();
        }
        return;
    }
    if (flow::MissionController* free = flow::freeModeController()) free->successAfter(3);
    Hose::Hosing = false;
    Hose::iscolliding = false;
}

}  // namespace game::world
