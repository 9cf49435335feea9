/*
 * Drives the main menu's buttons, panels and banners, and keeps the coin counter in step with the
 * preference store. The store holds the real balance; coinsMainMenu is a class-wide copy, and
 * mStoredCoins remembers the value last seen so that onFrame can spot a change. Buttons guard each
 * scene reference, so an unset one simply has no effect.
 */
#include "game/frontend/main_menu_script.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/frontend/front_ads.h"
#include "game/services/ads_manager.h"
#include "game/state/balance.h"
#include "game/state/prefs.h"

namespace game::frontend {

namespace prefs = state::prefs;

void MainMenu_Script::onCreate() {
    instance = this;
    world().setTimeScale(1);
    auto& store = world().prefs();
    // Puts a negative balance back to 0 before it is cached below, so the counter never starts
    // below zero. A balance of 0 is written again without a log line.
    if (store.getInt(prefs::kCoins) <= 0) {
        if (store.getInt(prefs::kCoins) < 0)
            world().log().info("Coins were {}; the balance starts again at 0",
                               store.getInt(prefs::kCoins));
        store.setInt(prefs::kCoins, 0);
    }
    coinsMainMenu = store.getInt(prefs::kCoins);
    mStoredCoins = coinsMainMenu;
    showCoins();
}

void MainMenu_Script::onEnable() {
    if (auto* a = ads()) {
        a->HideLargePexoBanner();
        a->HideSmallPexoBanner();
        a->ShowSmallPexoBanner();
        a->ShowInterstitial();
    }
}

void MainMenu_Script::onStart() {
    world().setTimeScale(1);
    // The flag is class-wide, so it outlives this menu object and can be set before the scene
    // loads. The camera follow goes off here just as it does in Play.
    if (checkmenu) {
        show(mainmenu, false);
        show(playerselection, true);
        show(superHero, true);
        if (auto* follow = cameraFollow.get()) follow->setEnabled(false);
    }
}

void MainMenu_Script::onFrame() {
    // A grant made elsewhere (the coin video) shows here within a frame.
    const int stored = world().prefs().getInt(prefs::kCoins);
    // Unchanged balances end here, so the text is rebuilt only when the stored number moves.
    if (stored == mStoredCoins) return;
    mStoredCoins = stored;
    coinsMainMenu = stored;
    showCoins();
}

void MainMenu_Script::Play() {
    if (auto* a = ads()) {
        a->HideLargePexoBanner();
        a->HideSmallPexoBanner();
    }
    playSound();
    if (auto* follow = cameraFollow.get()) follow->setEnabled(false);
}

// Trades the small banner for the large one while the dialog is open; ButtonNo trades them back.
void MainMenu_Script::Exit() {
    playSound();
    show(dialogexit, true);
    if (auto* a = ads()) {
        a->HideLargePexoBanner();
        a->HideSmallPexoBanner();
        a->ShowLargePexoBanner();
        a->ShowVexa();
    }
}

void MainMenu_Script::ButtonYes() {
    playSound();
    world().log().info("Leaving the game");
    world().device().quit();
}

void MainMenu_Script::ButtonNo() {
    show(dialogexit, false);
    if (auto* a = ads()) {
        a->HideLargePexoBanner();
        a->HideSmallPexoBanner();
        a->ShowSmallPexoBanner();
    }
}

void MainMenu_Script::FeedBack() {
    playSound();
    openLink(feedbackAddress);
}

void MainMenu_Script::moreapps() {
    playSound();
    openLink(moreAppsAddress);
}

void MainMenu_Script::privacyPolicy() {
    playSound();
    openLink(privacyAddress);
}

void MainMenu_Script::rewardedVideoButton() {
    if (auto* a = ads()) a->ShowPexoRewarded(services::RewardType::STORE_COINS);
}

// Adds the coins to the stored balance, then refreshes both cached copies and the text at once.
// Because mStoredCoins already matches the store, the next onFrame sees no change and does not
// write the text again.
void MainMenu_Script::dailyRewardAddCoins(int coins) {
    // The shared balance step: a sum past the 32-bit range is held, never wrapped.
    const int total = state::addToBalance(world(), prefs::kCoins, coins);
    coinsMainMenu = world().prefs().getInt(prefs::kCoins);
    mStoredCoins = coinsMainMenu;
    if (auto* t = coinsText.get()) t->setText(std::to_string(total));
}

void MainMenu_Script::playSound() {
    if (auto* source = getComponent<engine::audio::AudioSource>()) source->playOneShot(buttonSound);
}

void MainMenu_Script::showCoins() {
    if (auto* t = coinsText.get()) t->setText(std::to_string(coinsMainMenu));
}

// Without a link opener in the scene, the button only makes its sound.
void MainMenu_Script::openLink(const std::string& address) {
    if (auto* opener = links.get()) opener->gameURL(address);
}

void MainMenu_Script::show(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->setActive(active);
}

}  // namespace game::frontend
