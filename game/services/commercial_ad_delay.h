#pragma once
// commercialAd_Delay: the commercial break of free mode. A countdown in game time, standing
// still while the free-mode controller is paused, failed or completed; its last five seconds
// are shown, and at zero the game stops (time scale 0) behind the break panel until a button
// calls resumeGame, after which the next break follows a full interval later.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game::services {

class commercialAd_Delay : public engine::Component {
  public:
    // ---- scene data ----
    engine::Ref<engine::ui::Text> showTime;        // the last seconds; its parent is shown
    engine::Ref<engine::GameObject> adsPanel;      // shown during the break
    engine::Ref<engine::GameObject> uiCanvas;      // the gameplay interface
    engine::Ref<engine::GameObject> objectactive;  // hidden during the break
    float timer = 0;                               // seconds until the break

    // ---- state ----
    bool disableTimer = false;
    float checkTimer = 0;  // the starting value of timer

    void resumeGame();

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    // Nearest whole number, halves to even (2.5 gives 2, 3.5 gives 4).
    static int roundHalfToEven(float value);
};

}  // namespace game::services
