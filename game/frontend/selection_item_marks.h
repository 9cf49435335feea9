#pragma once
// SelectionItemMarks: what the item buttons of the character selection tell at a glance.
// The chosen item of each family stands out, and each button says "OWNED" or its price, so
// the player sees his choice and what is left to buy.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/colour.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game::frontend {

class SelectionController;

class SelectionItemMarks : public engine::Component {
  public:
    struct Item {
        engine::Ref<engine::ui::Image> background;
        engine::Ref<engine::ui::Text> note;
    };
    engine::Ref<SelectionController> selection;
    // One list per family: outfits, glasses, hats.
    std::vector<Item> families[3];
    engine::ui::Colour chosenColour{0.96f, 0.55f, 0.12f, 1};
    engine::ui::Colour otherColour{0.32f, 0.35f, 0.42f, 1};
    engine::ui::Colour noteColour{1.0f, 0.82f, 0.2f, 1};
    std::string ownedText = "OWNED";

    void onFrame() override;
};

}  // namespace game::frontend
