#pragma once
// The accessibility screen: one switch per choice (sprint, hose and flight held or toggled;
// statements at once; large text; shapes and words on markers and bars; reduced camera
// motion). Each press flips the choice, stores it and puts it in force at once.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Text;
}

namespace game::frontend {

class AccessibilityPanel : public engine::Component {
  public:
    struct Switch {
        std::string_view key;    // the preference
        std::string_view label;  // what the row says before the state
        std::string_view off, on;
        bool onWhenAbsent = false;
    };
    static const std::vector<Switch>& switches();

    // One caption per switch, in the order of switches().
    std::vector<engine::Ref<engine::ui::Text>> captions;

    void onEnable() override;
    void flip(std::size_t index);

  private:
    void show();
};

}  // namespace game::frontend
