#pragma once
// MenuNavigation: the front-end screens played from a keyboard or a gamepad. The stick or the
// arrow keys move a gold frame between the buttons a finger could reach now (a button under
// a dialog or an advert is out of reach), Submit (Enter, the pad's A or Start) presses the
// framed one, and Cancel (Escape, the pad's B or Back) presses the first reachable way back.
// The frame shows only once a key or the pad has been used, and goes at the next touch.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Button;
}

namespace game::frontend {

class MenuNavigation : public engine::Component {
  public:
    // The frame drawn round the focused button; it is moved onto that button.
    engine::Ref<engine::GameObject> marker;
    // The buttons Cancel presses, the first one within reach.
    std::vector<engine::Ref<engine::ui::Button>> backButtons;

    void onFrame() override;

    engine::ui::Button* focused() const { return mFocus.get(); }

  private:
    struct Reachable {
        engine::ui::Button* button;
        engine::Vec2 centre;
    };
    const std::vector<Reachable>& reachableButtons() const;
    mutable std::vector<Reachable> mReachable;
    void moveFocus(const std::vector<Reachable>& buttons, engine::Vec2 direction);
    void showMarker(bool on);

    engine::Ref<engine::ui::Button> mFocus;
    bool mSteering = false;  // the stick is held over; one step per push
    bool mShown = false;
};

}  // namespace game::frontend
