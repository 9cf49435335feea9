#pragma once
// cutSceneStatement: the phone call of the cut-scene missions. Enabled, it shows its first
// target through the follow camera. The call splits the screen: the second camera
// (`driverCamera`) on the left, the hero on the phone in the right 48 %, and 5 s later the
// conversation panel; its two lines are typed by the conversation, whose continue button ends
// the call: full screen, the hero off the phone, the HUD and the stick back, and the robbers
// released. A call with no second camera or no conversation to type says so in the log and
// ends at once, so the player never loses the controls.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/flow/phone_call.h"

namespace game::flow {

class cutSceneStatement : public engine::Component, public PhoneCallCutScene {
  public:
    // The last one enabled.
    inline static engine::Ref<cutSceneStatement> instance;

    // 0: what the main camera follows while enabled; 1: the crash view of the accident.
    std::vector<engine::Ref<engine::GameObject>> target;
    engine::Ref<engine::GameObject> statmentPanelObj;
    engine::Ref<engine::GameObject> mainCamera;
    engine::Ref<engine::GameObject> driverCamera;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> robberobj;
    engine::Ref<engine::GameObject> robberobj1;
    // This scene's own conversation (0 the accident, 1 the phone call), used when neither
    // cut-scene mission is armed in the store.
    int conversation = 1;

    void onCreate() override;
    void onEnable() override;
    void onDestroy() override;

    void attendCall() override;
    void refShowStatement();
    void showStatement();
    void callStatementPanel();
    void objectDisable() override;

    // The conversation index the call will type.
    int chosenConversation() const;

  private:
    const char* missingPart() const;
};

}  // namespace game::flow
