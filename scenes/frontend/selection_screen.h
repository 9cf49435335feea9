#pragma once
// The character selection panel of the main menu: the three family tabs, a row of item
// buttons per family, the price, the message line, buy, the outfit video, select and back.
// Names and prices come from data/frontend/selection.json.

namespace engine {
class GameObject;
class World;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace scenes::front {

struct SelectionScreen {
    engine::GameObject* panel;     // "playerselection", hidden until play is pressed
    engine::GameObject* mainMenu;  // shown again by back
    engine::GameObject* loadingPanel;
    engine::ui::Image* loadingBar;
    engine::ui::Text* loadingText;
    engine::ui::Text* coins;
};

void buildSelectionScreen(engine::World& world, const SelectionScreen& screen);

}  // namespace scenes::front
