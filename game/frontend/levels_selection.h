#pragma once
// Levels_Selection: the reduced level selection: six career levels, the coin and gem
// counters, and no scene loading, adverts or analytics of its own; its loading panel is the
// hand-over to whatever the scene loads next. A stored "UnlockLevel" past its last button
// unlocks all six and highlights the last.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Text;
class RectTransform;
}  // namespace engine::ui

namespace game::frontend {

class Levels_Selection : public engine::Component {
  public:
    static constexpr int kLevels = 6;

    std::string Click = "click";
    // Child 0 of each level button is its lock badge.
    std::vector<engine::Ref<engine::GameObject>> TotalLevels;
    // The newest level's animation controller is switched on.
    std::vector<engine::Ref<engine::Component>> TotalAnimations;
    engine::Ref<engine::GameObject> ModesPanel;
    engine::Ref<engine::GameObject> LevelsPanel;
    engine::Ref<engine::GameObject> LoadingPanel;
    int UnlockLevelIndex = 0;
    int coinsAmount = 0;
    int gemsAmount = 0;
    engine::Ref<engine::ui::Text> CoinText;
    engine::Ref<engine::ui::Text> GemsText;
    engine::Ref<engine::ui::RectTransform> LevelsRect;
    std::vector<float> X_Axis;

    void onStart() override;
    void onFrame() override;

    void MissionBtn();
    void CareerBtn();
    void ModesBackBtn();
    void LevelBackBtn();
    void LevelLoad(int levelindex);
    void addRewardedCoins();

    void ClickSound();
    void LevelPositions(int levelnum);
    void UnlockLevel(int n);

  private:
    static void show(const engine::Ref<engine::GameObject>& object, bool active);
};

}  // namespace game::frontend
