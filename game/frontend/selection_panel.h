#pragma once
// SelectionPanel: the character selection panel of the main menu scene until the
// customisation screen takes its place behind the same switch (`playerselection`). Select
// goes on to the level selection through the loading sequence, as the customisation
// screen's select button will; back returns to the main menu.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game::frontend {

class SelectionPanel : public engine::Component {
  public:
    engine::Ref<engine::GameObject> mainmenu;
    engine::Ref<engine::GameObject> playerselection;
    engine::Ref<engine::GameObject> superHero;
    engine::Ref<engine::GameObject> LoadingPanel;
    engine::Ref<engine::ui::Image> LoadingBar;
    engine::Ref<engine::ui::Text> LoadingText;
    engine::Ref<engine::Component> cameraFollow;
    std::string Click = "click";

    void selectBtn();
    void backBtn();

  private:
    void ClickSound();
};

}  // namespace game::frontend
