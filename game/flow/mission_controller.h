#pragma once
// What both gameplay controllers offer the components that run in either scene: the career
// controller and the free-mode controller share these operation and field names. A component
// picks the live one with activeController(): "CareerMode" exactly 1 selects the career
// controller, anything else the free-mode one; callers skip the call when it is absent.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class World;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game::flow {

class MissionController : public engine::Component {
  public:
    virtual void leveling() = 0;
    virtual void ClearUI(bool check) = 0;
    virtual void diableStatements(bool check) = 0;
    virtual void disbaleAllTargets() = 0;
    virtual void checkFlying() = 0;
    virtual void successAfter(float time) = 0;
    virtual void failFunction() = 0;
    virtual void countEnemies() = 0;
    virtual void EnemyCheck() = 0;
    // The pause button: time stands still behind the pause panel until resume.
    virtual void pauseButton() = 0;

    // Objects other components show, hide or fill.
    engine::Ref<engine::GameObject> currentVehicle;
    engine::Ref<engine::GameObject> playerJoystick;
    engine::Ref<engine::GameObject> flybutton;
    engine::Ref<engine::GameObject> phoneCallPanel;
    engine::Ref<engine::GameObject> damageEffect;
    engine::Ref<engine::GameObject> purseObject;
    engine::Ref<engine::GameObject> getOutButton;
    engine::Ref<engine::GameObject> missionVehicle;
    engine::Ref<engine::ui::Image> healthBar;
    engine::Ref<engine::ui::Text> coinText;
    engine::Ref<engine::GameObject> permissionPanel;
    std::vector<engine::Ref<engine::GameObject>> Missions;
};

// The controller of the current mode, or null when it is absent.
MissionController* activeController(engine::World& world);
// The live free-mode controller, if it is one (it takes these operations with its behaviour).
MissionController* freeModeController();

}  // namespace game::flow
