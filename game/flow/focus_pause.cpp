#include "game/flow/focus_pause.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/flow/mission_controller.h"

namespace game::flow {

void FocusPause::leave() {
    // Already still (paused, failed): the panel that stopped time stays in charge.
    if (world().time().timeScale == 0) return;
    MissionController* controller = activeController(world());
    if (!controller) return;
    controller->pauseButton();
    if (auto* audio = world().system<engine::audio::AudioSystem>(); audio && !audio->paused()) {
        audio->setPaused(true);
        mSilenced = true;
    }
    world().log().info("Focus lost: the level is paused");
}

void FocusPause::onFrame() {
    const bool focused = world().ensureSystem<engine::input::Input>().focused();
    if (mHadFocus && !focused) leave();
    mHadFocus = focused;
    // The player pressed resume: the sound comes back with time.
    if (mSilenced && world().time().timeScale > 0) {
        if (auto* audio = world().system<engine::audio::AudioSystem>()) audio->setPaused(false);
        mSilenced = false;
    }
}

}  // namespace game::flow
