/*
 * Offers a smaller level selection that records the player's choices in the preference store and
 * switches panels. onStart reads the unlocked level, then positions the strip, clears lock badges
 * and enables one animation. The buttons store the mode or level and raise the loading panel, but
 * start no load themselves.
 */
#include "game/frontend/levels_selection.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/state/prefs.h"

namespace game::frontend {

namespace prefs = state::prefs;

void Levels_Selection::onStart() {
    auto& store = world().prefs();
    if (store.getInt(prefs::kUnlockLevel) == 0) store.setInt(prefs::kUnlockLevel, 0);
    // Keeps the stored number as it is, for the test in LevelLoad. Only the local copy below is
    // held to 0..5: a stored 7 shows as 5, and a negative one as 0.
    UnlockLevelIndex = store.getInt(prefs::kUnlockLevel);
    // The six buttons show at most the last of them.
    const int shown = std::clamp(UnlockLevelIndex, 0, kLevels - 1);
    LevelPositions(shown);
    UnlockLevel(shown);
    if (shown < static_cast<int>(TotalAnimations.size()))
        if (auto* animation = TotalAnimations[static_cast<std::size_t>(shown)].get())
            animation->setEnabled(true);
}

// Copies both balances from the store and writes both texts every frame, changed or not.
void Levels_Selection::onFrame() {
    coinsAmount = world().prefs().getInt(prefs::kCoins);
    gemsAmount = world().prefs().getInt(prefs::kGems);
    if (auto* t = CoinText.get()) t->setText(std::to_string(coinsAmount));
    if (auto* t = GemsText.get()) t->setText(std::to_string(gemsAmount));
}

void Levels_Selection::MissionBtn() {
    ClickSound();
    show(LoadingPanel, true);
    world().prefs().setInt(prefs::kCareerMode, prefs::kFreeModeOn);
}

void Levels_Selection::CareerBtn() {
    ClickSound();
    show(ModesPanel, false);
    show(LevelsPanel, true);
    world().prefs().setInt(prefs::kCareerMode, prefs::kCareerModeOn);
}

void Levels_Selection::ModesBackBtn() {
    ClickSound();
    show(LoadingPanel, true);
}

void Levels_Selection::LevelBackBtn() {
    ClickSound();
    show(ModesPanel, true);
    show(LevelsPanel, false);
}

void Levels_Selection::LevelLoad(int levelindex) {
    ClickSound();
    // The newest unlocked level itself is allowed. A refused level has already clicked, but leaves
    // the store and the loading panel alone.
    if (UnlockLevelIndex < levelindex || levelindex < 0) return;
    world().prefs().setInt(prefs::kCareerLevel, levelindex);
    show(LoadingPanel, true);
}

void Levels_Selection::addRewardedCoins() {
    ClickSound();
}

void Levels_Selection::ClickSound() {
    if (auto* source = getComponent<engine::audio::AudioSource>()) source->playOneShot(Click);
}

// A level outside the six, a missing strip or a level with no listed offset leaves the strip where
// it is.
void Levels_Selection::LevelPositions(int levelnum) {
    if (levelnum < 0 || levelnum >= kLevels) return;
    auto* strip = LevelsRect.get();
    if (!strip || levelnum >= static_cast<int>(X_Axis.size())) return;
    strip->setAnchoredPosition({X_Axis[static_cast<std::size_t>(levelnum)], 0});
}

// Clears the badges on buttons 0 to n inclusive, limited to the buttons the scene lists; with n at
// 2, three buttons lose theirs.
void Levels_Selection::UnlockLevel(int n) {
    const int last = std::min(n, static_cast<int>(TotalLevels.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        engine::GameObject* level = TotalLevels[static_cast<std::size_t>(i)].get();
        if (level && level->transform().childCount() > 0)
            level->transform().child(0).gameObject().setActive(false);
    }
}

void Levels_Selection::show(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->setActive(active);
}

}  // namespace game::frontend
