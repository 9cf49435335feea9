#pragma once
// LevelsManager: the mode and level selection of the "LevelSelection" scene. Free roam loads
// at once behind the loading panel; career opens the strip of eight level buttons, where
// every level up to "UnlockLevel" plays and the others keep their lock badge and only click.
// The chosen mode and level go to the store ("CareerMode", "CareerLevel") and the gameplay
// scene comes through the loading sequence. The coin counter follows the store every frame.
//
// Stored values out of their range are put right at scene start, with a log line: an
// "UnlockLevel" outside 0..7 is held to the nearest level, and a "CareerLevel" above it or
// outside 0..7 becomes the nearest playable level.

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
class Text;
class RectTransform;
}  // namespace engine::ui

namespace game::frontend {

class LevelsManager : public engine::Component {
  public:
    // The level selection of the loaded scene; empty when none is live.
    inline static engine::Ref<LevelsManager> instance;

    static constexpr int kLevels = 8;

    // Child 1 of each level button is its lock badge.
    std::vector<engine::Ref<engine::GameObject>> TotalLevels;
    std::vector<engine::Ref<engine::GameObject>> TotalAnimations;
    // Entry 0 free roam, entry 1 career.
    std::array<engine::Ref<engine::GameObject>, 2> ModesAnimations;
    std::array<engine::Ref<engine::GameObject>, 2> ModesImage;
    std::array<engine::Ref<engine::Component>, 2> ModesAnimators;
    std::string Click = "click";
    engine::Ref<engine::GameObject> ModesPanel;
    engine::Ref<engine::GameObject> LevelsPanel;
    // Shown when a rewarded video has paid out while the selection is live.
    engine::Ref<engine::GameObject> RewardSuccessPanel;
    engine::Ref<engine::GameObject> LoadingPanel;
    int LevelIndex = 0;
    int coinsAmount = 0;
    engine::Ref<engine::ui::Text> CoinText;
    engine::Ref<engine::ui::Image> LoadingBar;
    engine::Ref<engine::ui::Text> LoadingText;
    engine::Ref<engine::ui::RectTransform> LevelsRect;
    std::vector<float> X_Axis;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    void FreeModeBtn();
    void CareerBtn();
    void LevelBackBtn();
    void ModesBackBtn();
    void LevelLoad(int LevelNum);
    void addRewardedCoins();
    // The strip's arrows: moves the strip `step` levels on, within the eight.
    void ScrollLevels(int step);

    void ClickSound();
    void LevelPositions(int levelnum);
    void UnlockLevel(int n);
    void ActiveLoading(std::string LevelName);

  private:
    bool mCoinsShown = false;  // the coin text shows coinsAmount
    void repairStoredLevels();
    static void show(const engine::Ref<engine::GameObject>& object, bool active);

    int mShownLevel = 0;
};

}  // namespace game::frontend
