#include "kits/vehicle/seat.h"

#include "engine/core/game_object.h"

namespace kits::vehicle {

engine::Transform& Seat::sitTransform() const {
    if (engine::GameObject* p = sitPoint.get()) return p->transform();
    return transform();
}

void Seat::takeHero(engine::GameObject& hero) {
    mOccupant = engine::Ref<engine::GameObject>(hero);
    setHeroFlag(true);
}

void Seat::releaseHero() {
    if (!mOccupant) return;
    mOccupant.reset();
    setHeroFlag(false);
}

// A vehicle that goes while the hero sits in it must not leave the flags set.
void Seat::onDestroy() {
    if (mOccupant) setHeroFlag(false);
    mOccupant.reset();
}

}  // namespace kits::vehicle
