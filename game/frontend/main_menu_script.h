#pragma once
// MainMenu_Script: the main menu of the "MainMenu" scene. It keeps the front end's cached
// coin balance and its counter, receives the daily reward's coins, opens the exit dialog and
// the three outside links, asks for the coin video, and opens straight onto the character
// selection once `checkmenu` is set. Coins the ads manager grants reach the store only; the
// menu picks them up from the store on the next frame.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Text;
}
namespace game::services {
class adsManager;
}

namespace game::frontend {

class MainMenu_Script : public engine::Component {
  public:
    // The menu of the loaded scene; empty when none is live.
    inline static engine::Ref<MainMenu_Script> instance;
    // Cached coin balance of the front end.
    inline static int coinsMainMenu = 0;
    // Open directly on the character selection.
    inline static bool checkmenu = false;

    engine::Ref<engine::GameObject> mainmenu;
    engine::Ref<engine::GameObject> playerselection;
    engine::Ref<engine::GameObject> superHero;
    // Shown when a rewarded video has paid out while the menu is live.
    engine::Ref<engine::GameObject> dialogawardPanel;
    engine::Ref<engine::GameObject> dialogexit;
    std::string buttonSound = "click";
    engine::Ref<engine::ui::Text> coinsText;
    // Follows the hero model while the main menu shows; off for the selection screen.
    engine::Ref<engine::Component> cameraFollow;
    // The outside links, opened through the link opener when the device is online.
    engine::Ref<services::adsManager> links;
    std::string feedbackAddress;
    std::string moreAppsAddress;
    std::string privacyAddress;

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onFrame() override;

    void Play();
    void Exit();
    void ButtonYes();
    void ButtonNo();
    void FeedBack();
    void moreapps();
    void privacyPolicy();
    void rewardedVideoButton();

    void dailyRewardAddCoins(int coins);

  private:
    void playSound();
    void showCoins();
    void openLink(const std::string& address);
    static void show(const engine::Ref<engine::GameObject>& object, bool active);

    int mStoredCoins = 0;
};

}  // namespace game::frontend
