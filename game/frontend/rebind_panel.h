#pragma once
// The controls screen: every keyboard and gamepad action in a list, each with what it is
// bound to. Pressing a row waits for the new key, pad button or stick (Escape, or the pad's
// Back, gives up); a control another action already uses shows the clash, settled by swapping,
// taking it from the other action or sharing it. Defaults puts the shipped bindings back. Every
// change is in force at once and saved with the player's bindings.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/input/bindings.h"
#include "engine/input/rebinding.h"

namespace engine::ui {
class Text;
}

namespace game::frontend {

class RebindPanel : public engine::Component {
  public:
    // One row per action: the row's object (a button) and its caption.
    std::vector<engine::Ref<engine::GameObject>> rows;
    std::vector<engine::Ref<engine::ui::Text>> rowTexts;
    engine::Ref<engine::ui::Text> status;        // what the screen waits for or has done
    engine::Ref<engine::ui::Text> deviceText;    // "KEYBOARD" or "GAMEPAD"
    engine::Ref<engine::GameObject> clashPanel;  // shown while a clash waits for a choice
    engine::Ref<engine::GameObject> list;        // the rows and buttons, hidden meanwhile
    engine::Ref<engine::ui::Text> clashText;
    // What Defaults restores: the shipped bindings.
    engine::input::Bindings defaults = engine::input::Bindings::defaults();

    void onEnable() override;
    void onFrame() override;

    // The buttons' operations.
    void pressRow(int row);
    void switchDevice();
    void restoreDefaults();
    void settle(engine::input::ClashChoice choice);
    void cancel();

    engine::input::RebindDevice device() const { return mDevice; }
    bool listening() const { return mListening >= 0; }
    const std::vector<std::string>& actions() const { return mActions; }

  private:
    void showRows();
    void setStatus(const std::string& text);
    void showClash(bool on);
    // The control pressed this frame on the device being rebound, if any.
    std::optional<engine::input::Control> pressedControl() const;
    bool cancelPressed() const;
    void apply(const engine::input::Control& control, engine::input::ClashChoice choice);
    bool isShipped(const std::string& action) const;

    engine::input::RebindDevice mDevice = engine::input::RebindDevice::Keyboard;
    std::vector<std::string> mActions;
    int mListening = -1;
    std::int64_t mListenFrom = 0;  // the press that chose the row is not the new control
    std::optional<engine::input::Control> mPending;  // a clash waiting for the player
};

}  // namespace game::frontend
