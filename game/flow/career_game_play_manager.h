#pragma once
// CareerGamePlayManager: the single controller of the career scene. It plays the level of
// "CareerLevel": dresses the hero, arms the level when the statement's start button is
// pressed, keeps the fire and stamina bars and the robbers counter, and runs the outcome
// flows: success (coins, the next level unlocked, the success panel), failure, pause,
// resume, restart, home and next. Goals are reported to it by the hero, the enemies, the
// mission props and the fire through `instance` and the operations below.

#include <string>
#include <vector>

#include "engine/core/sequence.h"
#include "game/flow/mission_controller.h"

namespace engine::ui {
class Text;
}
namespace engine::render {
class MeshRenderer;
struct Material;
}  // namespace engine::render
namespace engine::audio {
class AudioSource;
}
namespace kits::behaviour {
class OrbitCamera;
}

namespace game::flow {

class CareerGamePlayManager : public MissionController {
  public:
    // ---- class-wide ----
    inline static engine::Ref<CareerGamePlayManager> instance;
    inline static int enemycount = 0;
    inline static int totalEnemy = 0;
    inline static bool checkCar = false;
    inline static bool checkSprint = false;
    inline static bool Inputgiven = false;

    // ---- scene data, in the designer's order ----
    engine::Ref<engine::ui::Text> enemyCounter;
    engine::Ref<engine::GameObject> dialogaward;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> enemyTargetBar;
    engine::Ref<engine::GameObject> fireButton;
    engine::Ref<engine::GameObject> waterParticles;
    engine::Ref<engine::GameObject> missionVehicle1;
    engine::Ref<engine::ui::Image> _FireHealth;
    engine::Ref<engine::ui::Image> staminaBar;
    engine::Ref<engine::GameObject> healthBarObject;
    engine::Ref<engine::GameObject> FireObject;
    engine::Ref<engine::GameObject> FireParticleObject;
    engine::Ref<engine::render::MeshRenderer> PlayerMesh;
    engine::Ref<engine::render::MeshRenderer> CapeMesh;
    engine::Ref<engine::render::MeshRenderer> MufralMesh;
    std::vector<engine::Ref<engine::GameObject>> missionCollectors;
    std::vector<engine::Ref<engine::GameObject>> levels;
    std::vector<engine::Ref<engine::GameObject>> statementColliders;
    std::vector<engine::Ref<engine::GameObject>> CutScenes;
    std::vector<std::shared_ptr<engine::render::Material>> PlayerMaterial;
    std::vector<std::shared_ptr<engine::render::Material>> CapeMaterial;
    std::vector<std::shared_ptr<engine::render::Material>> MufralMaterial;
    std::vector<engine::Ref<engine::GameObject>> glassesList;
    std::vector<engine::Ref<engine::GameObject>> hatList;
    engine::Ref<engine::GameObject> pauseBtn;
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> successPanel;
    engine::Ref<engine::GameObject> failPanel;
    engine::Ref<engine::GameObject> completeUI;
    engine::Ref<engine::GameObject> gameCanvas;
    std::string lvlComplete = "success";
    std::string lvlFail = "failure";
    std::string Click = "click";
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> mainCamera;
    int levelindex = 0;
    int levelsCheck = 0;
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
    void checkFlying() override;
    void Hosingtrue();
    void Hosingfalse();
    void CheckSprintYes();
    void CheckSprintNo();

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
    void RewardVideo();
    void ActiveLevelPanel();
    void checkLevels();
    void ClickSound();
    void ActiveLoading(std::string LevelName);

    // ---- dressing the hero ----
    void checkPlayerTexture();
    void checkPlayerGlasses();
    void checkPlayerHats();

  private:
    bool analyticsReachable();
    void show(const engine::Ref<engine::GameObject>& object, bool active);
    void playOnce(const std::string& clip);
    void updateEnemyCounter();
};

}  // namespace game::flow
