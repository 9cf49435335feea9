/*
 * Runs the choice of mode and level, using the preference store as the link to the gameplay scene.
 * onCreate sets the two mode entries from the stored mode; onStart repairs the stored level
 * numbers, reads the unlocked level into LevelIndex, then places the strip and removes lock badges
 * from it. The buttons write the chosen mode or level to the store before they start the loading
 * sequence. LevelIndex is read once at start, and LevelLoad goes by that copy.
 */
#include "game/frontend/levels_manager.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/active_loading.h"
#include "game/frontend/front_ads.h"
#include "game/services/lumo_custom_analytics.h"
#include "game/state/prefs.h"

namespace game::frontend {

namespace prefs = state::prefs;

void LevelsManager::onCreate() {
    instance = this;
    const int mode = world().prefs().getInt(prefs::kCareerMode);
    // A stored value that is neither mode leaves the mode entries as the scene set them.
    if (mode != prefs::kCareerModeOn && mode != prefs::kFreeModeOn) return;
    // The mode chosen last pulses; the other one rests at its own size.
    const std::size_t chosen = mode == prefs::kCareerModeOn ? 1 : 0;
    // There are just two entries, 0 and 1, so this gives the one not chosen.
    const std::size_t other = 1 - chosen;
    show(ModesAnimations[chosen], true);
    show(ModesAnimations[other], false);
    if (engine::GameObject* image = ModesImage[other].get())
        image->transform().setLocalScale({1, 1, 1});
    if (auto* pulse = ModesAnimators[chosen].get()) pulse->setEnabled(true);
    if (auto* pulse = ModesAnimators[other].get()) pulse->setEnabled(false);
}

void LevelsManager::onStart() {
    if (auto* a = ads()) {
        a->HideSmallPexoBanner();
        a->HideLargePexoBanner();
        a->ShowBSmallPexoBanner();
    }
    auto& store = world().prefs();
    if (store.getInt(prefs::kUnlockLevel) == 0) store.setInt(prefs::kUnlockLevel, 0);
    // Must come before LevelIndex is read: the strip position, the badges and the LevelLoad test
    // all take the repaired value, which lies within 0..7.
    repairStoredLevels();
    LevelIndex = store.getInt(prefs::kUnlockLevel);
    LevelPositions(LevelIndex);
    UnlockLevel(LevelIndex);
    if (LevelIndex >= 0 && LevelIndex < static_cast<int>(TotalAnimations.size()))
        show(TotalAnimations[static_cast<std::size_t>(LevelIndex)], true);
}

// UnlockLevel is repaired first because its corrected value is the upper bound for CareerLevel.
// Stored values of 12 and 9 both become 7; with 3 and 5, the first stays and CareerLevel becomes
// 3. The store is written and a line logged only for a value that changes.
void LevelsManager::repairStoredLevels() {
    auto& store = world().prefs();
    auto& log = world().log();
    const int unlocked = store.getInt(prefs::kUnlockLevel);
    const int sound = std::clamp(unlocked, 0, kLevels - 1);
    if (sound != unlocked) {
        log.info("UnlockLevel {} is not a career level; holding it at {}", unlocked, sound);
        store.setInt(prefs::kUnlockLevel, sound);
    }
    const int career = store.getInt(prefs::kCareerLevel);
    const int playable = std::clamp(career, 0, sound);
    if (playable != career) {
        log.info("CareerLevel {} is not playable with UnlockLevel {}; choosing level {}", career,
                 sound, playable);
        store.setInt(prefs::kCareerLevel, playable);
    }
}

void LevelsManager::onFrame() {
    // Written out only when the balance changes: no text is made in a frame that shows the same.
    const int coins = world().prefs().getInt(prefs::kCoins);
    // mCoinsShown forces the first write: coinsAmount starts at 0, so a balance of 0 would
    // otherwise look already shown and the text would keep its scene content.
    if (coins == coinsAmount && mCoinsShown) return;
    coinsAmount = coins;
    mCoinsShown = true;
    if (auto* t = CoinText.get()) t->setText(std::to_string(coinsAmount));
}

void LevelsManager::FreeModeBtn() {
    ClickSound();
    show(LoadingPanel, true);
    world().prefs().setInt(prefs::kCareerMode, prefs::kFreeModeOn);
    ActiveLoading("FreeMode");
    if (auto* a = ads()) {
        a->HideSmallPexoBanner();
        a->HideLargePexoBanner();
        a->ShowLargePexoBanner();
    }
}

// Only swaps panels and stores the mode; no scene loads until LevelLoad accepts a level.
void LevelsManager::CareerBtn() {
    ClickSound();
    show(ModesPanel, false);
    show(LevelsPanel, true);
    world().prefs().setInt(prefs::kCareerMode, prefs::kCareerModeOn);
    if (auto* a = ads()) {
        a->HideSmallPexoBanner();
        a->HideLargePexoBanner();
        a->ShowBSmallPexoBanner();
        a->ShowInterstitial();
    }
}

void LevelsManager::LevelBackBtn() {
    ClickSound();
    show(ModesPanel, true);
    show(LevelsPanel, false);
}

void LevelsManager::ModesBackBtn() {
    ClickSound();
    show(LoadingPanel, true);
    ActiveLoading("MainMenu");
    if (auto* a = ads()) {
        a->HideSmallPexoBanner();
        a->HideLargePexoBanner();
        a->ShowLargePexoBanner();
    }
}

// Stores the level before the loading starts, so the next scene can read it. With LevelIndex 3,
// levels 0 to 3 load, while 4 or a negative number returns after the click with the store
// untouched. The choice is logged to analytics only when the device reports a connection.
void LevelsManager::LevelLoad(int LevelNum) {
    ClickSound();
    if (LevelIndex < LevelNum || LevelNum < 0) return;
    world().prefs().setInt(prefs::kCareerLevel, LevelNum);
    show(LoadingPanel, true);
    ActiveLoading("CareerMode");
    if (auto* a = ads()) {
        a->HideSmallPexoBanner();
        a->HideLargePexoBanner();
        a->ShowLargePexoBanner();
    }
    if (world().device().reachability() != engine::Reachability::NotReachable)
        services::LumoCustomAnalytics::logLevelSelection(std::to_string(LevelNum));
}

void LevelsManager::addRewardedCoins() {
    ClickSound();
    if (auto* a = ads()) a->ShowPexoRewarded(services::RewardType::STORE_COINS);
}

// Steps from the level last shown, not from the unlocked one, so locked levels can be scrolled to.
// At level 7 a step of 1 stays at 7, and at level 0 a step of -1 stays at 0.
void LevelsManager::ScrollLevels(int step) {
    LevelPositions(std::clamp(mShownLevel + step, 0, kLevels - 1));
}

void LevelsManager::ClickSound() {
    if (auto* source = getComponent<engine::audio::AudioSource>()) source->playOneShot(Click);
}

// Moves the strip to the x offset listed for this level. mShownLevel is set before the strip and
// its offsets are checked, so ScrollLevels keeps counting even when there is nothing to move.
void LevelsManager::LevelPositions(int levelnum) {
    if (levelnum < 0 || levelnum >= kLevels) return;
    mShownLevel = levelnum;
    auto* strip = LevelsRect.get();
    if (!strip || levelnum >= static_cast<int>(X_Axis.size())) return;
    strip->setAnchoredPosition({X_Axis[static_cast<std::size_t>(levelnum)], 0});
}

// Hides the lock badge on buttons 0 to n inclusive. n is cut to the last button, and an empty list
// gives -1, so the loop does not run. A button with fewer than two children has no child 1 and is
// passed over.
void LevelsManager::UnlockLevel(int n) {
    const int last = std::min(n, static_cast<int>(TotalLevels.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        engine::GameObject* level = TotalLevels[static_cast<std::size_t>(i)].get();
        if (level && level->transform().childCount() > 1)
            level->transform().child(1).gameObject().setActive(false);
    }
}

void LevelsManager::ActiveLoading(std::string LevelName) {
    startSequence(flow::activeLoading(world(), LoadingBar, LoadingText, std::move(LevelName)));
}

void LevelsManager::show(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->setActive(active);
}

}  // namespace game::frontend
