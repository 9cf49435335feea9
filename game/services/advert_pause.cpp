/*
 * Compares each frame's advert count with mHolding and acts only when the two disagree, so the
 * pause and the restore each run once per covered spell.
 */
#include "game/services/advert_pause.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "kits/ads/ad_screen.h"

namespace game::services {

void AdvertPause::afterMovement(engine::World& world, float) {
    const auto* ads = world.system<kits::ads::FullScreenAds>();
    const bool covered = ads && ads->showing() > 0;
    auto* audio = world.system<engine::audio::AudioSystem>();
    if (covered && !mHolding) {
        mHolding = true;
        // Saved before the scale is set to 0, and only on the first covered frame; saving later
        // would record the pause itself.
        mTimeScale = world.time().timeScale;
        world.setTimeScale(0);
        mAudioWasPaused = audio && audio->paused();
        if (audio) audio->setPaused(true);
    } else if (!covered && mHolding) {
        mHolding = false;
        // Still as the advert left it: give back what was there before.
        if (world.time().timeScale == 0) world.setTimeScale(mTimeScale);
        if (audio) audio->setPaused(mAudioWasPaused);
    }
}

}  // namespace game::services
