#pragma once
// FocusPause: when the player leaves the game (another window takes the focus, or the phone
// sends the app to the background) a running level pauses through its controller's pause
// button, and the sound stops with it. Nothing comes back by itself: the level waits behind
// the pause panel, silent, until the player presses resume.

#include "engine/core/component.h"

namespace game::flow {

class FocusPause : public engine::Component {
  public:
    void onFrame() override;

  private:
    void leave();
    bool mHadFocus = true;
    bool mSilenced = false;
};

}  // namespace game::flow
