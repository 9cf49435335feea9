/*
 * Reads the wait once as the sequence begins, so changing waitSeconds afterwards does not move the
 * hand-over.
 */
#include "game/frontend/ads_loading.h"

#include "engine/core/world.h"

namespace game::frontend {

void Ads_Loading::onStart() {
    startSequence(handOver());
}

engine::Sequence Ads_Loading::handOver() {
    co_await engine::wait::seconds(waitSeconds);
    world().scenes().loadScene(1);
}

}  // namespace game::frontend
