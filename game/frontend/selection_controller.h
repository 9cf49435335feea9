#pragma once
// SelectionController: the character customisation panel of the main menu. Three families
// (outfits, glasses, hats) are browsed with the view and item buttons; an item not owned
// shows its price and the buy control, and buying pays with the main menu's coins. The
// chosen indexes are class-wide, so the gameplay scenes dress the hero from them. Select
// goes on to the level selection through the loading sequence.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::render {
class MeshRenderer;
struct Material;
}  // namespace engine::render
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game::frontend {

class SelectionController : public engine::Component {
  public:
    // The selection of the loaded scene; empty when none is live.
    inline static engine::Ref<SelectionController> instance;
    // Indexes of the chosen outfit, glasses and hat (despite the names). Not persisted.
    inline static int checkPlayerSkinCost = 0;
    inline static int checkPlayerGlassesCost = 0;
    inline static int checkPlayerHatCost = 0;
    // Select was pressed: re-dress the model at the next selection start.
    inline static bool selectedCheck = false;

    // ---- scene data ----
    std::vector<std::int32_t> playerTexturesCost;
    std::vector<std::int32_t> playerGlassesCost;
    std::vector<std::int32_t> playerHatCost;
    engine::Ref<engine::render::MeshRenderer> PlayerMesh;
    engine::Ref<engine::render::MeshRenderer> CapeMesh;
    engine::Ref<engine::render::MeshRenderer> MufralMesh;
    std::vector<std::shared_ptr<engine::render::Material>> PlayerMaterial;
    std::vector<std::shared_ptr<engine::render::Material>> CapeMaterial;
    std::vector<std::shared_ptr<engine::render::Material>> MufralMaterial;
    std::vector<engine::Ref<engine::GameObject>> glassesList;
    std::vector<engine::Ref<engine::GameObject>> hatList;
    // The item buttons of each family, shown with its view.
    std::vector<engine::Ref<engine::GameObject>> itemRows;
    engine::Ref<engine::ui::Text> showMesssage;
    engine::Ref<engine::ui::Text> playerTexturesPrizeText;
    engine::Ref<engine::ui::Text> coinsText;
    engine::Ref<engine::GameObject> buyPanel;
    engine::Ref<engine::GameObject> rewardVideoBtn;
    engine::Ref<engine::GameObject> selectBtn;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::ui::Image> LoadingBar;
    engine::Ref<engine::ui::Text> LoadingText;
    // What the main menu's play button stops, started again on the way back.
    engine::Ref<engine::Component> cameraFollow;
    // Shown when the outfit video has paid out.
    engine::Ref<engine::GameObject> dialogawardPanel;
    std::string buttonSound = "click";
    std::string buttonSound1 = "click";
    std::string notEnoughText = "NOT ENOUGH COINS!!!";
    std::string boughtText = "Congratulations..!!!";

    // ---- state ----
    int cameraPosition = 0;
    int skinIndex = 0;
    int glassesIndex = 0;
    int hatIndex = 0;

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDestroy() override;

    // ---- buttons ----
    void skins();
    void glasses();
    void hats();
    void changeIndex(int currentIndex);
    void buyButton();
    void closeBuyPanel();
    void rewardedVideoButton();
    void selectButton();
    void selectionBack();
    void defaultTextures();

    // ---- the model and the panel ----
    void changePlayerTexture(int value);
    void changePlayerGlasses(int value);
    void changePlayerHats(int value);
    void checkPlayerTexture();
    void checkPlayerGlasses();
    void checkPlayerHats();
    void setPlayerTexture();
    void setPlayerGlasses();
    void setPlayerHats();

  private:
    void view(int v);
    void playSound(const std::string& clip);
    void showOwnedControls(bool owned);
    void showPrice(const std::vector<std::int32_t>& prices, int index);
    void applyOutfit(int index);
    bool owned(int family, int index) const;
    void showMessage(const std::string& text, bool good);
};

}  // namespace game::frontend
