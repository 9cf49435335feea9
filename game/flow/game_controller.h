#pragma once
// Game_Controller: the single controller of the free-mode scene. The hero roams the city and
// picks missions himself: walking into a start point's statement trigger makes it the current
// level (Global_Script::CurrLevelPlay); the statement's start button arms it. After a success
// the player carries on in the same scene; completed missions are kept in the preference store
// and their start points disappear. The first and second completions open the accident and
// phone-call missions; once missions 0..6 are all done every mission reopens and the scene
// reloads. Goals reach it through `instance` and the operations, as for the career controller.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/flow/mission_controller.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace engine::render {
class MeshRenderer;
struct Material;
}  // namespace engine::render
namespace kits::behaviour {
class OrbitCamera;
}

namespace game::flow {

class Game_Controller : public MissionController {
  public:
    // ---- class-wide ----
    // The controller of the loaded free-mode scene; empty when none is live.
    inline static engine::Ref<Game_Controller> instance;
    inline static int enemycount = 0;
    inline static int totalEnemy = 0;
    inline static bool checkCar = false;
    inline static bool checkSprint = false;
    inline static bool Inputgiven = false;
    // Read by the commercial break, which stands still while any is set.
    inline static bool pauseCheck = false;
    inline static bool failCheck = false;
    // Succeeded and not yet continued.
    inline static bool completedCheck = false;

    // ---- scene data, in the designer's order ----
    engine::Ref<engine::GameObject> smartBanner;
    // Shown when a rewarded video has paid out during free mode.
    engine::Ref<engine::GameObject> dialogawardPanel;
    engine::Ref<engine::ui::Text> enemyCounter;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> enemyTargetBar;
    engine::Ref<engine::GameObject> fireButton;
    engine::Ref<engine::GameObject> waterParticles;
    engine::Ref<engine::ui::Image> _FireHealth;
    engine::Ref<engine::ui::Image> staminaBar;
    engine::Ref<engine::GameObject> healthBarObject;
    engine::Ref<engine::GameObject> FireObject;
    engine::Ref<engine::GameObject> FireParticleObject;
    engine::Ref<engine::render::MeshRenderer> PlayerMesh;
    engine::Ref<engine::render::MeshRenderer> CapeMesh;
    engine::Ref<engine::render::MeshRenderer> MufralMesh;
    // The start point of every mission, index = mission number.
    std::vector<engine::Ref<engine::GameObject>> missionCollectors;
    // The content of every mission, index = mission number.
    std::vector<engine::Ref<engine::GameObject>> levels;
    std::vector<engine::Ref<engine::GameObject>> statementColliders;
    std::vector<std::shared_ptr<engine::render::Material>> PlayerMaterial;
    std::vector<std::shared_ptr<engine::render::Material>> CapeMaterial;
    std::vector<std::shared_ptr<engine::render::Material>> MufralMaterial;
    std::vector<engine::Ref<engine::GameObject>> glassesList;
    std::vector<engine::Ref<engine::GameObject>> hatList;
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> successPanel;
    engine::Ref<engine::GameObject> failPanel;
    engine::Ref<engine::GameObject> completeUI;
    engine::Ref<engine::GameObject> gameCanvas;
    std::string lvlComplete = "success";
    std::string lvlFail = "failure";
    std::string buttonSound = "click";
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::ui::Image> LoadingBar;
    engine::Ref<engine::ui::Text> LoadingText;
    engine::Ref<engine::GameObject> playerCamera;
    engine::Ref<kits::behaviour::OrbitCamera> camScript;

    // ---- lifecycle ----
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onAfterMovement() override;
    void onDestroy() override;

    // ---- arming and the interface ----
    void leveling() override;
    void ClearUI(bool check) override;
    void checkCanvas(bool check);
    void diableStatements(bool check) override;
    void disbaleAllTargets() override;
    void enableAllTargets();
    void checkFlying() override;
    void Hosingtrue();
    void Hosingfalse();

    // ---- goals ----
    void countEnemies() override;
    void EnemyCheck() override;
    void successAfter(float time) override;
    void successFuntion();
    void failFunction() override;

    // ---- panel buttons ----
    void pauseButton() override;
    void resumeButton();
    void restartButton();
    void homeButton();
    void sceneNextButton();
    void attendCall();
    void checkCall();
    void checkLevels();
    void ClickSound();
    void ActiveLoading(std::string LevelName);
    void homeEvent(std::string value);
    void increasetext();
    // Kept for the designer's buttons; free mode offers nothing behind them.
    void restartEvent(std::string value);
    void rewardedVideoButton();
    void showvideo();

    // ---- dressing the hero ----
    void checkPlayerTexture();
    void checkPlayerGlasses();
    void checkPlayerHats();

    // Mirrors the stored "levelsCheck".
    int levelsCheckValue() const { return levelsCheck; }

  private:
    std::string levelName() const;
    bool analyticsReachable();
    void show(const engine::Ref<engine::GameObject>& object, bool active);
    void playOnce(const std::string& clip);
    void updateEnemyCounter();
    // Start points of completed missions hidden with their markers, the others shown.
    void showOpenStartPoints();

    int levelsCheck = 0;
};

}  // namespace game::flow
