/*
 * Takes the player from the splash to the next scene, pausing for a consent answer when none has
 * been asked for yet. Both paths meet in MainMenu, which starts the delayed NextScene operation.
 */
#include "game/frontend/load_splash.h"

#include "engine/core/world.h"
#include "game/state/prefs.h"

namespace game::frontend {

namespace prefs = state::prefs;

void LoadSplash::onCreate() {
    defineOperation("NextScene", [this] { NextScene(); });
}

void LoadSplash::onStart() {
    world().setTimeScale(1);
    auto& store = world().prefs();
    // A stored 1 means the panel has come up before, so the splash goes on by itself and
    // ConsentValue is left as it was.
    if (store.getInt(prefs::kConsent) == 1) {
        MainMenu();
        return;
    }
    store.setInt(prefs::kConsent, 1);
}

void LoadSplash::AcceptConsent() {
    answer(kConsentGiven);
}

void LoadSplash::DeclineConsent() {
    answer(kConsentRefused);
}

void LoadSplash::answer(int value) {
    world().prefs().setInt(prefs::kConsentValue, value);
    world().log().info("Data-use consent {}", value == kConsentGiven ? "given" : "refused");
    MainMenu();
}

void LoadSplash::MainMenu() {
    if (engine::GameObject* panel = consent.get()) panel->setActive(false);
    // Once is enough: a second answer must not queue a second load.
    if (!isInvoking("NextScene")) invoke("NextScene", splashSeconds);
}

void LoadSplash::NextScene() {
    world().scenes().loadScene(1);
}

void LoadSplash::PrivacyPolicy() {
    world().device().openWebAddress(privacyAddress);
}

}  // namespace game::frontend
