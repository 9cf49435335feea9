/*
 * Handles the two ways out of the selection panel: on to the level selection through the loading
 * sequence, or back to the main menu by swapping which objects are active. A missing panel object,
 * camera follow or ads object only skips its own step, and the rest of the operation still runs.
 */
#include "game/frontend/selection_panel.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/flow/active_loading.h"
#include "game/frontend/front_ads.h"

namespace game::frontend {

void SelectionPanel::selectBtn() {
    ClickSound();
    if (engine::GameObject* panel = LoadingPanel.get()) panel->setActive(true);
    startSequence(flow::activeLoading(world(), LoadingBar, LoadingText, "LevelSelection"));
    if (auto* a = ads()) {
        a->HideSmallPexoBanner();
        a->HideLargePexoBanner();
        a->ShowLargePexoBanner();
    }
}

void SelectionPanel::backBtn() {
    ClickSound();
    if (engine::GameObject* o = playerselection.get()) o->setActive(false);
    if (engine::GameObject* o = superHero.get()) o->setActive(false);
    if (engine::GameObject* o = mainmenu.get()) o->setActive(true);
    if (auto* follow = cameraFollow.get()) follow->setEnabled(true);
    if (auto* a = ads()) a->ShowSmallPexoBanner();
}

void SelectionPanel::ClickSound() {
    if (auto* source = getComponent<engine::audio::AudioSource>()) source->playOneShot(Click);
}

}  // namespace game::frontend
