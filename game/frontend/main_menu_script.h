#pragma once
// MainMenu_Script: the main menu screen. This header holds what other screens and the ads
// manager reach now: its class-wide values, its registered instance and its award panel.
// The menu's own behaviour comes with the main menu screen.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::frontend {

class MainMenu_Script : public engine::Component {
  public:
    // The menu of the loaded scene; empty when none is live.
    inline static engine::Ref<MainMenu_Script> instance;
    // Cached coin balance of the front end.
    inline static int coinsMainMenu = 0;
    // Open directly on the character selection.
    inline static bool checkmenu = false;

    // Shown when a rewarded video has paid out while the menu is live.
    engine::Ref<engine::GameObject> dialogawardPanel;
};

}  // namespace game::frontend
