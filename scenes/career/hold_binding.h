#pragma once
// Calls one function when a named on-screen button's action starts and another when it ends:
// buttons whose press and release both matter, like the hose. The action runs while the
// button is held, or from one tap to the next when the player chose toggling for it.

#include <functional>
#include <string>

#include "engine/core/component.h"

namespace scenes {

class HoldBinding : public engine::Component {
  public:
    HoldBinding(std::string button, std::function<void()> onPress, std::function<void()> onRelease)
        : mButton(std::move(button)), mPress(std::move(onPress)), mRelease(std::move(onRelease)) {}
    void onFrame() override;
    // Hidden while held (the pause hides the whole canvas): the release still comes.
    void onDisable() override;

  private:
    std::string mButton;
    std::function<void()> mPress, mRelease;
    bool mHeld = false;
};

}  // namespace scenes
